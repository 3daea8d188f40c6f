// The packaged consent setup end to end: the automatic ask at the first start, the answers kept
// in the store file, and later runs that ask nothing.

#include <gtest/gtest.h>

#include "tests/framework/privacy/ConsentFixture.h"

namespace Halvorn::Testing {
namespace {

using Privacy::PrivacyPolicyView;

// Single types and not a mask, because GetConsentStatus answers Unknown for a mask and each type
// has its own key in the store.
constexpr ConsentType kPolicyTypes[] = {ConsentType::PrivacyPolicy, ConsentType::Analytics, ConsentType::Profiling,
                                        ConsentType::Over16YearsOld};

class ConsentStartTest : public ConsentTest {
 protected:
  // The title translated, the other texts left as configured.
  void TranslateTitle() {
    // Only "Important Notice" has a translation. The popup's title therefore shows that texts are
    // looked up, and its other texts show that one without a translation is used as it stands.
    SetSection("localization", R"({"languages": [{"name": "English", "cultureInfoName": "en-US"}],
      "languageTranslationsCollection": {"english": {"Important Notice": "Read this first"}}})");
  }
};

TEST_F(ConsentStartTest, FirstRunShowsThePopupOnceAndKeepsTheAnswersInTheStoreFile) {
  TranslateTitle();
  ASSERT_TRUE(StartRecording());
  // The automatic ask needs a few frames to reach the popup.
  frames_.Run(3);
  EXPECT_EQ(PopupMethods(),
            (std::vector<std::string>{PrivacyPolicyView::ConfigureMethod, PrivacyPolicyView::ShowMethod}));
  ASSERT_EQ(popup_->Calls().front().arguments, std::vector<std::string>{"true"});
  // The arguments reach the native side as JSON, so the quotes are part of each expected text.
  EXPECT_EQ(ShownTexts(),
            (std::vector<std::string>{"\"Read this first\"",
                                      "\"I confirm I have read and accept the Privacy Policy and Terms of Service.\"",
                                      "\"Terms of Service\"", "\"Privacy Policy\"", "\"Accept & Continue\"",
                                      "\"https://velmora.example/legal/terms-of-service.html\"",
                                      "\"https://velmora.example/legal/privacy-policy.html\""}));
  EXPECT_TRUE(events_.empty()) << "nothing changes before the player accepts";
  for (const ConsentType type : kPolicyTypes) EXPECT_EQ(Consent()->GetConsentStatus(type), ConsentStatus::Unknown);

  // Counted after the popup is shown, so the difference below covers the player's answer alone:
  // four changed types, one save.
  const int savesBefore = counting_->saves;
  ClosePopup();
  const std::vector<StatusEvent> granted = {{ConsentType::PrivacyPolicy, ConsentStatus::Granted, {}},
                                            {ConsentType::Analytics, ConsentStatus::Granted, {}},
                                            {ConsentType::Profiling, ConsentStatus::Granted, {}},
                                            {ConsentType::Over16YearsOld, ConsentStatus::Granted, {}}};
  EXPECT_EQ(events_, granted);
  EXPECT_EQ(counting_->saves - savesBefore, 1);
  EXPECT_EQ(PopupMethods().size(), 2u) << "shown once";

  // The framework is not started again here. The values are read straight from the reopened store,
  // so they can only come from the file.
  NewProcess();
  // 1 is Granted. The default of -1 keeps a missing key from passing as a stored status.
  for (const ConsentType type : kPolicyTypes)
    EXPECT_EQ(Engine::Preferences::Store().GetInt(Key(type), -1), 1) << Key(type);
  // Holds when the key is absent or its value is 2, which is Denied; any other stored value fails.
  EXPECT_FALSE(Engine::Preferences::Store().HasKey(Key(ConsentType::AdvertisingIdentifier)) &&
               Engine::Preferences::Store().GetInt(Key(ConsentType::AdvertisingIdentifier)) != 2)
      << "a refusing platform leaves Denied";
}

class ConsentRestartTest : public ConsentStartTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConsentRestartTest, ALaterRunAsksNothingAndReadsTheStatusesBack) {
  const std::string storage = GetParam();
  // 23 is 16 + 4 + 2 + 1, the four policy types, and 8 is AdvertisingIdentifier. Only the first
  // entry is marked automatic. The section belongs to the fixture, so the second run gets it as
  // well.
  SetSection("consent", R"({"consentTypeViewConfigurations": [
      {"consentType": 23, "consentViewTypeName": "Halvorn.Privacy.PrivacyPolicyView", "askForConsentAutomatically": true},
      {"consentType": 8, "consentViewTypeName": "Halvorn.Privacy.AdvertisingIdentifierConsentView"}],
    "consentStatusDataTypeName": ")" +
                            storage + R"("})");
  ASSERT_TRUE(StartRecording());
  frames_.Run(3);
  bool saved = false;
  // Connected before the popup closes, since a save that finished earlier would go unnoticed and
  // the wait below would fail.
  Engine::ScopedConnection saving =
      Core::Data()->SavingContainerSucceeded.Connect([&](const std::string&) { saved = true; });
  const bool viaDataService = storage.find("DataService") != std::string::npos;
  ClosePopup();
  ASSERT_EQ(events_.size(), 4u);
  // The data service saves on a worker; the preference store at once.
  if (viaDataService) {
    // Without this wait the new run could open the data before the worker has written it, and
    // would ask again.
    ASSERT_TRUE(DrainMainThreadQueueUntil([&] { return saved; }));
  }

  NewProcess();
  // A fresh popup has no recorded calls, so the empty list below speaks for the second run alone.
  // It needs its answers scripted again.
  popup_ = std::make_unique<Popup>(PrivacyPolicyView::PopupClassName);
  popup_->Answer(PrivacyPolicyView::ConfigureMethod);
  popup_->Answer(PrivacyPolicyView::ShowMethod);
  events_.clear();
  ASSERT_TRUE(StartRecording());
  frames_.Run(5);
  EXPECT_TRUE(popup_->Calls().empty()) << "nothing is asked again";
  EXPECT_TRUE(events_.empty());
  for (const ConsentType type : kPolicyTypes) EXPECT_EQ(Consent()->GetConsentStatus(type), ConsentStatus::Granted);
  // The identifier was never asked for through a view; it is Denied because the platform refuses.
  EXPECT_EQ(Consent()->GetConsentStatus(ConsentType::AdvertisingIdentifier), ConsentStatus::Denied);
}

INSTANTIATE_TEST_SUITE_P(Storages, ConsentRestartTest,
                         ::testing::Values("Halvorn.Privacy.Data.PreferencesConsentStatusData",
                                           "Halvorn.Privacy.Data.DataServiceConsentStatusData"),
                         [](const auto& info) {
                           // Test names may not contain dots, so only the part after the last one
                           // is used, such as "PreferencesConsentStatusData". With no dot at all,
                           // npos + 1 wraps to 0 and the whole name is kept.
                           const std::string name = info.param;
                           return name.substr(name.find_last_of('.') + 1);
                         });

}  // namespace
}  // namespace Halvorn::Testing
