// The localization service as the game's labels, popups and language list use it: the active
// language and its choice (kept for the next run), translations with their fallbacks, the
// configured languages, the change notices, and localized text objects.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/Core.h"
#include "framework/core/services/ILocalizationService.h"
#include "framework/localization/text/LocalizedText.h"
#include "tests/publisher/contracts/FrameworkContractFixture.h"
#include "tests/support/ThrowingExceptions.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Halvorn::Localization::ILanguage;
using Halvorn::Localization::ILanguageChangeObserver;
using Halvorn::Localization::LanguagePtr;
using Strings = std::vector<std::string>;

// Compared with starts_with, so whatever follows this text in the reported message is left open.
constexpr const char* kMissingLanguage =
    "Language to set is null, or the used language identifier is incorrect and the language is not defined in Config";

// A language that no configuration names.
class UnconfiguredLanguage final : public ILanguage {
 public:
  const std::string& Name() const override { return name_; }
  const std::string& TranslatedName() const override { return name_; }
  bool RightToLeft() const override { return false; }
  Halvorn::Utility::CultureInfo CultureInfo() const override {
    return Halvorn::Utility::CultureInfo::InvariantCulture();
  }

 private:
  // Kept as a member because Name and TranslatedName return references, which need a string that
  // lives as long as the object.
  std::string name_ = "Klingon";
};

// Writes down each language it is told of.
class Observer final : public ILanguageChangeObserver {
 public:
  // Registering and unregistering leave no entry, so `told` holds nothing but language notices.
  void OnRegisteredToLanguageChanges() override {}
  void OnUnregisteredFromLanguageChanges() override {}
  // Both overloads write to the same list, so an observer told of one change in both ways would
  // show two entries.
  void OnLanguageChanged(const LanguagePtr& language) override { told.push_back(language ? language->Name() : "null"); }
  void OnLanguageChanged(const std::string& language) override { told.push_back(language); }
  Strings told;
};

// Each row gets its own fixture and starts the framework itself, after any SetSection call.
// Service and Configured reach the running framework through Core, so they are for use after
// StartNow.
class LocalizationServiceContract : public FrameworkContractTest,
                                    public ::testing::WithParamInterface<ContractRow<LocalizationServiceContract>> {
 public:
  // Looked up on each call instead of being kept, so after NewProcess and a new start the rows
  // talk to the service of the new run.
  static Halvorn::Localization::ILocalizationService& Service() { return *Core::Localization(); }
  void StartNow() { ASSERT_TRUE(Start()) << "the framework did not start"; }
  static LanguagePtr Configured(const std::string& name) {
    // Returns the listed object itself, not a copy, so rows can compare languages by pointer. A
    // name that is not configured gives null.
    for (const LanguagePtr& language : Service().GetAllLanguages())
      if (language->Name() == name) return language;
    return nullptr;
  }
  // Every LanguageChanged, by the language's name.
  Engine::ScopedConnection RecordChanges(Strings& seen) {
    // The caller has to keep the returned connection for as long as it wants to record, and `seen`
    // must outlive it, since the handler holds a reference.
    return Service().LanguageChanged.Connect([&seen](const LanguagePtr& l) { seen.push_back(l ? l->Name() : "null"); });
  }
};

const std::vector<ContractRow<LocalizationServiceContract>> kLocalizationRows = {
    {"ActiveLanguageIsTheConfiguredDefault",
     [](LocalizationServiceContract& t) {
       t.StartNow();
       const LanguagePtr active = t.Service().ActiveLanguage();
       ASSERT_NE(active, nullptr);
       EXPECT_EQ(active->Name(), "English");
       // Pointer equality: the active language is the very object in the configured list, not an
       // equal one.
       EXPECT_EQ(active, t.Configured("English"));
     }},
    {"GetStringTranslatesInTheActiveLanguage",
     [](LocalizationServiceContract& t) {
       t.StartNow();
       // The English translation equals its key, so this line alone cannot tell a translation from
       // the fallback; the French texts below can.
       EXPECT_EQ(t.Service().GetString("Privacy Policy"), "Privacy Policy");
       t.Service().SetActiveLanguage(std::string("French"));
       EXPECT_EQ(t.Service().GetString("Privacy Policy"), "Politique de confidentialité");
       EXPECT_EQ(t.Service().GetString("Accept & Continue"), "Accepter et continuer");
     }},
    {"GetStringOfAMissingKeyWarnsAndGivesTheKey",
     [](LocalizationServiceContract& t) {
       t.StartNow();
       t.log_.Clear();
       EXPECT_EQ(t.Service().GetString("no such key"), "no such key");
       // The whole list is compared, so exactly one warning with exactly this text may follow the
       // Clear. The empty key is tried only afterwards and so cannot add to it.
       EXPECT_EQ(t.log_.Messages(Severity::Warning),
                 Strings{"Key 'no such key' not found in localization data for 'English'"});
       EXPECT_EQ(t.Service().GetString(""), "");
     }},
    {"GetStringWithTheDebugSwitchOnSaysWhatIsMissing",
     [](LocalizationServiceContract& t) {
       // Replaces the packaged section before the start. The language is named "English" while its
       // translations stand under "english", and "hello" must still be found.
       t.SetSection("localization", R"({"defaultLanguage":"English","returnDebugInfoInLocalizedStrings":true,
         "languages":[{"name":"English","translatedName":"English","cultureInfoName":"en-US","isSupported":true}],
         "languageTranslationsCollection":{"english":{"hello":"Hello"}}})");
       t.StartNow();
       EXPECT_EQ(t.Service().GetString("hello"), "Hello");
       EXPECT_EQ(t.Service().GetString("no such key"), "key not found in lang English / no such key");
       // Only the presence of a text is checked here; its wording is left open.
       EXPECT_FALSE(t.Service().GetString("").empty()) << "an empty key gives a debug text";
     }},
    {"GetAllLanguagesListsTheConfiguredLanguagesInOrder",
     [](LocalizationServiceContract& t) {
       t.StartNow();
       const auto languages = t.Service().GetAllLanguages();
       // An ASSERT, because the lines below index the list and a shorter one would be read out of
       // bounds.
       ASSERT_EQ(languages.size(), 2u);
       EXPECT_EQ(languages[0]->Name(), "English");
       EXPECT_EQ(languages[1]->Name(), "French");
       EXPECT_EQ(languages[1]->TranslatedName(), "Français");
       EXPECT_EQ(languages[1]->CultureInfo().Name(), "fr-FR");
       // The objects of the list are the ones the change event carries.
       LanguagePtr carried;
       const Engine::ScopedConnection changes =
           t.Service().LanguageChanged.Connect([&](const LanguagePtr& language) { carried = language; });
       t.Service().SetActiveLanguage(languages[1]);
       EXPECT_EQ(carried, languages[1]);
       // The vectors hold shared pointers, so this compares identity and order: changing the
       // language must not rebuild the list's objects.
       EXPECT_EQ(t.Service().GetAllLanguages(), languages);
     }},
    {"SetActiveLanguageTellsObserversRaisesLanguageChangedAndKeepsTheChoice",
     [](LocalizationServiceContract& t) {
       t.StartNow();
       Observer observer;
       // The service is given a raw pointer to a local object, so the row unregisters it before
       // going on to the next run.
       t.Service().RegisterILanguageChangeObserver(&observer);
       Strings changes;
       {
         const Engine::ScopedConnection recording = t.RecordChanges(changes);
         // The first call changes the language; the second repeats it by object and the third by
         // name. One "French" in each list shows that both repeats were silent, where three
         // entries would mean every call was announced.
         t.Service().SetActiveLanguage(t.Configured("French"));
         t.Service().SetActiveLanguage(t.Configured("French"));
         t.Service().SetActiveLanguage(std::string("French"));
       }
       t.Service().UnregisterILanguageChangeObserver(&observer);
       EXPECT_EQ(changes, Strings{"French"}) << "setting the active language again changes nothing";
       EXPECT_EQ(observer.told, Strings{"French"});
       EXPECT_EQ(t.Service().ActiveLanguage()->Name(), "French");
       // The choice is saved through the data service, so its SaveAll has to run before the new
       // process for the next start to find French.
       t.Answer([](auto done) { Core::Data()->SaveAll(done); });
       t.NewProcess();
       t.StartNow();
       EXPECT_EQ(t.Service().ActiveLanguage()->Name(), "French") << "the choice is kept for the next run";
     }},
    {"SetActiveLanguageRefusesALanguageThatIsNotConfigured",
     [](LocalizationServiceContract& t) {
       t.StartNow();
       Strings changes;
       const Engine::ScopedConnection recording = t.RecordChanges(changes);
       t.log_.Clear();
       // Not null, so this takes another path than the missing language: an error is logged,
       // English stays active and no change is raised.
       t.Service().SetActiveLanguage(std::make_shared<UnconfiguredLanguage>());
       EXPECT_EQ(t.log_.Messages(Severity::Error),
                 Strings{"Attempting to set language 'Klingon' but it is not defined in Config"});
       EXPECT_EQ(t.Service().ActiveLanguage()->Name(), "English");
       EXPECT_TRUE(changes.empty());
     }},
    {"SetActiveLanguageOfNoLanguageOrAnUnknownNameIsAProgrammingError",
     [](LocalizationServiceContract& t) {
       t.StartNow();
       // While this object lives, a reported error reaches the row as a C++ exception, which the
       // catch below depends on. It is created after the start, so it does not cover the start
       // itself.
       Halvorn::Testing::ThrowingExceptions throwing;
       for (const bool byName : {false, true}) {
         SCOPED_TRACE(byName ? "by an unknown name" : "no language");
         try {
           if (byName)
             t.Service().SetActiveLanguage(std::string("Klingon"));
           else
             t.Service().SetActiveLanguage(LanguagePtr());
           // Reached only when the call above returned normally, so a silent refusal also fails
           // the row.
           ADD_FAILURE() << "nothing was reported";
         } catch (const std::exception& error) {
           EXPECT_TRUE(std::string(error.what()).starts_with(kMissingLanguage)) << error.what();
         }
         // Checked after each pass, so neither the null language nor the unknown name may have
         // disturbed the active one before the error was raised.
         EXPECT_EQ(t.Service().ActiveLanguage()->Name(), "English");
       }
     }},
    {"LocalizedTextValueIsTheTranslationOfItsKeyInTheActiveLanguage",
     [](LocalizationServiceContract& t) {
       t.StartNow();
       Halvorn::Localization::LocalizedText text("Terms of Service");
       EXPECT_EQ(text.Value(), "Terms of Service");
       t.Service().SetActiveLanguage(std::string("French"));
       // The text object was already read in English, so it is marked dirty before the second
       // read; the row makes no claim about what it gives without that call.
       text.MarkDirty();
       EXPECT_EQ(text.Value(), "Conditions d'utilisation");
     }},
};

// Runs once per row. The fixture's destructor stops the framework and resets Core, so a language
// made active in one row is not still active in a running framework when the next begins.
TEST_P(LocalizationServiceContract, Operation) { GetParam().walk(*this); }

INSTANTIATE_TEST_SUITE_P(Operations, LocalizationServiceContract, ::testing::ValuesIn(kLocalizationRows),
                         Halvorn::Testing::NameOfCase{});

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
