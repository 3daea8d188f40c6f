// Changing the language: observers, then LanguageChanged handlers; observers that change the
// set while they are told; the argument errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Exceptions.h"
#include "tests/framework/localization/LocalizationFixture.h"

namespace Halvorn {
namespace {

using Severity = FilteredLogger::Severity;

using Localization::LanguagePtr;

// Appends each call to a journal; may run an action when told of a change.
class RecordingObserver : public Localization::ILanguageChangeObserver {
 public:
  RecordingObserver(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
  // Registration and removal are journaled as well, so tests interested only in the change clear
  // the journal after registering.
  void OnRegisteredToLanguageChanges() override { journal_.push_back(name_ + " registered"); }
  void OnUnregisteredFromLanguageChanges() override { journal_.push_back(name_ + " unregistered"); }
  void OnLanguageChanged(const LanguagePtr& language) override {
    journal_.push_back(name_ + " " + (language ? language->Name() : "<none>"));
    // The action runs after the entry is written, so the journal shows the observer being told
    // before anything its action causes. An empty action is skipped.
    if (onChange) onChange();
  }
  // The word "text" marks calls of the string overload, so a journal tells which of the two
  // overloads was used.
  void OnLanguageChanged(const std::string& language) override { journal_.push_back(name_ + " text " + language); }

  // Set after construction, because the actions refer to the observers themselves and to one
  // another.
  std::function<void()> onChange;

 private:
  std::string name_;
  // A reference to the test's journal, which several observers share so that their calls appear in
  // one sequence. The journal must outlive them.
  std::vector<std::string>& journal_;
};

class LanguageChange : public Testing::LocalizationTest {
 protected:
  void SetUp() override {
    // The section has to be in place before the start, since the configuration is made from it.
    SetSection("");
    ASSERT_TRUE(Start());
    // Every test begins in English, so switching to French or Hebrew is a real change and not a
    // repeated choice.
    ASSERT_EQ(ActiveName(), "English");
  }
  std::vector<std::string> journal_;
};

TEST_F(LanguageChange, ObserversThenHandlersInSubscriptionOrderAndTheSameLanguageCallsNothing) {
  RecordingObserver observer("observer", journal_);
  // The service is given a plain pointer to a local object, so the test unregisters it before the
  // object goes out of scope.
  Service()->RegisterILanguageChangeObserver(&observer);
  Engine::ConnectionGroup connections;
  connections +=
      Service()->LanguageChanged.Connect([&](const LanguagePtr& l) { journal_.push_back("first " + l->Name()); });
  connections +=
      Service()->LanguageChanged.Connect([&](const LanguagePtr& l) { journal_.push_back("second " + l->Name()); });

  Service()->SetActiveLanguage("Hebrew");
  // The observer comes before both handlers although all of them were attached before the change;
  // the handlers keep the order in which they were connected.
  EXPECT_EQ(journal_,
            (std::vector<std::string>{"observer registered", "observer Hebrew", "first Hebrew", "second Hebrew"}));
  EXPECT_EQ(StoredLanguage(), "Hebrew");

  journal_.clear();
  Service()->SetActiveLanguage(Service()->ActiveLanguage());
  EXPECT_TRUE(journal_.empty());
  Service()->UnregisterILanguageChangeObserver(&observer);
}

TEST_F(LanguageChange, AnObserverMayUnregisterItselfAndRegisterAnotherWhileBeingTold) {
  RecordingObserver a("a", journal_), b("b", journal_), late("late", journal_);
  // Both observers remove themselves and add `late` during the round, so the set changes under the
  // loop whichever of them is told first.
  a.onChange = [&] {
    Service()->UnregisterILanguageChangeObserver(&a);
    Service()->RegisterILanguageChangeObserver(&late);
  };
  b.onChange = [&] {
    Service()->UnregisterILanguageChangeObserver(&b);
    Service()->RegisterILanguageChangeObserver(&late);
  };
  Service()->RegisterILanguageChangeObserver(&a);
  Service()->RegisterILanguageChangeObserver(&b);
  journal_.clear();

  Service()->SetActiveLanguage("French");
  // Entries are counted instead of compared as a sequence, because the order of the two observers
  // is not fixed and registration entries lie between them.
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "a French"), 1);
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "b French"), 1);
  // An observer added during a round is not told in that round; it waits for the next change.
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "late French"), 0);

  journal_.clear();
  Service()->SetActiveLanguage("English");
  // Both observers registered `late`, yet it is called once: registering twice adds no second
  // call. The two that removed themselves are silent.
  EXPECT_EQ(journal_, (std::vector<std::string>{"late English"}));
  Service()->UnregisterILanguageChangeObserver(&late);
}

TEST_F(LanguageChange, AnObserverThatUnregistersAnotherBeforeItsTurnKeepsItFromBeingCalled) {
  RecordingObserver a("a", journal_), b("b", journal_);
  // Each removes the other, so the test holds for either order of the set.
  a.onChange = [&] { Service()->UnregisterILanguageChangeObserver(&b); };
  b.onChange = [&] { Service()->UnregisterILanguageChangeObserver(&a); };
  Service()->RegisterILanguageChangeObserver(&a);
  Service()->RegisterILanguageChangeObserver(&b);
  journal_.clear();
  Service()->SetActiveLanguage("French");
  // Whichever the set holds first is told and unregisters the other.
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "a French") +
                std::count(journal_.begin(), journal_.end(), "b French"),
            1);
  // One of the two is already out by now; removing both covers either outcome, and removing an
  // absent observer must do no harm.
  Service()->UnregisterILanguageChangeObserver(&a);
  Service()->UnregisterILanguageChangeObserver(&b);
}

TEST_F(LanguageChange, StoppingUnregistersEveryObserver) {
  RecordingObserver observer("observer", journal_);
  Service()->RegisterILanguageChangeObserver(&observer);
  // Stop removes the observer itself and tells it so, which is why this test has no unregister
  // call of its own.
  Stop();
  EXPECT_EQ(journal_, (std::vector<std::string>{"observer registered", "observer unregistered"}));
}

TEST_F(LanguageChange, MissingAndUnofferedLanguagesAreRefused) {
  log_.Clear();
  Service()->SetActiveLanguage("Klingon");
  EXPECT_EQ(ActiveName(), "English");
  const auto errors = log_.Messages(Severity::Error);
  // An unknown name gives two errors: one from looking the name up, and one from refusing the
  // missing language that results. The check is fatal because both entries are indexed below.
  ASSERT_EQ(errors.size(), 2u) << testing::PrintToString(errors);
  EXPECT_EQ(errors[0], "There's no language with identifier: 'Klingon' in the Localization Config.");
  EXPECT_NE(errors[1].find(Localization::LocalizationService::MissingLanguageMessage), std::string::npos);

  // This language has the name of an offered one but is a separate object. It must be refused, so
  // a matching name is not enough when a language object is passed.
  auto stranger = std::make_shared<Localization::Language>();
  stranger->name = "French";
  log_.Clear();
  Service()->SetActiveLanguage(LanguagePtr(stranger));
  EXPECT_EQ(ActiveName(), "English");
  EXPECT_EQ(log_.Messages(Severity::Error),
            (std::vector<std::string>{"Attempting to set language 'French' but it is not defined in Config"}));

  // Throwing is a process-wide switch, so it is turned off again after the check to keep it from
  // affecting later tests. EXPECT_THROW does not leave the test on failure, so that line is
  // reached.
  Exceptions::SetThrowExceptions(true);
  EXPECT_THROW(Service()->SetActiveLanguage(LanguagePtr()), std::invalid_argument);
  Exceptions::SetThrowExceptions(false);
}

TEST_F(LanguageChange, DeviceLanguageEnumerationNamesTheIdentifier) {
  Service()->SetActiveLanguage(Engine::SystemLanguage::French);
  EXPECT_EQ(ActiveName(), "French");
  // The enumerator leads to the configured language of the same name, and lookups use it straight
  // away.
  EXPECT_EQ(Service()->GetString("hello"), "Bonjour");
}

}  // namespace
}  // namespace Halvorn
