// The privacy-policy view over a recording popup: its two native calls, the texts and addresses
// it passes, its close message, and the popup it cannot find.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/native/NativeObject.h"
#include "tests/framework/privacy/ConsentFixture.h"

namespace Halvorn::Testing {
namespace {

using Privacy::ConsentStatuses;
using Privacy::ConsentViewResult;
using Privacy::PrivacyPolicyView;
using Strings = std::vector<std::string>;

// Nothing asked at start, so each test shows the view itself.
constexpr const char* kNotAutomatic = R"({"consentTypeViewConfigurations": [
    {"consentType": 23, "consentViewTypeName": "Halvorn.Privacy.PrivacyPolicyView"}],
  "consentStatusDataTypeName": "Halvorn.Privacy.Data.PreferencesConsentStatusData"})";

class PrivacyPolicyViewTest : public ConsentTest {
 protected:
  PrivacyPolicyViewTest() { SetSection("consent", kNotAutomatic); }

  // The device locale as the platform's "java.util.Locale" reports it, read as at start.
  void SetDeviceLocale(const std::string& language, const std::string& country) {
    // Kept in a member so that the scripted class outlives this call and stays for the rest of the
    // test.
    locale_ = std::make_unique<ScriptedNativeClass>(Privacy::SystemLocaleProvider::LocaleClassName);
    auto object = std::make_shared<Engine::NativeObject>("java.util.Locale");
    // The lambdas hold copies of the two strings, because the object can be asked after the
    // arguments of this method are gone.
    object->SetMethod("getLanguage",
                      [language](const Engine::NativeArguments&) { return Engine::NativeResult(language); });
    object->SetMethod("getCountry",
                      [country](const Engine::NativeArguments&) { return Engine::NativeResult(country); });
    // The answer has to be in place before Initialize, which is the call that reads the locale.
    locale_->Answer("getDefault", Engine::NativeResult(object));
    Privacy::SystemLocaleProvider::Initialize();
  }

  // Without statuses given, the popup is shown for the privacy policy alone, with its status still
  // Unknown. The view is taken by reference and has to live as long as the showing does.
  static Task<ConsentViewResult> Show(PrivacyPolicyView& view, ConsentStatuses statuses = {{ConsentType::PrivacyPolicy,
                                                                                            ConsentStatus::Unknown}}) {
    return view.Show(std::move(statuses));
  }
  // The two addresses of the last showing.
  Strings ShownAddresses() const {
    // The popup gets seven texts: title, message, the two link labels, the button label, then the
    // terms address at index 5 and the privacy address at index 6. With any other count the result
    // is empty, so a comparison fails instead of reading past the end.
    const Strings texts = ShownTexts();
    return texts.size() == 7 ? Strings{texts[5], texts[6]} : Strings{};
  }

  std::unique_ptr<ScriptedNativeClass> locale_;
};

TEST_F(PrivacyPolicyViewTest, ClosingThePopupGrantsEveryTypeItWasShownFor) {
  ASSERT_TRUE(StartRecording());
  PrivacyPolicyView view;
  auto shown = Show(
      view, {{ConsentType::PrivacyPolicy, ConsentStatus::Unknown}, {ConsentType::Analytics, ConsentStatus::Denied}});
  // Frames pass without a close message, to show that time alone does not end the showing.
  frames_.Run(2);
  EXPECT_FALSE(shown.IsCompleted()) << "the popup offers no other way out";
  ClosePopup();
  ASSERT_TRUE(shown.IsCompletedSuccessfully());
  // Closing counts as consent for the whole list: even Analytics, which went in as Denied, comes
  // out as Granted.
  EXPECT_EQ(shown.Result().ConsentsStatuses(), (ConsentStatuses{{ConsentType::PrivacyPolicy, ConsentStatus::Granted},
                                                                {ConsentType::Analytics, ConsentStatus::Granted}}));
}

TEST_F(PrivacyPolicyViewTest, ASecondShowingOfOneViewIsRefusedWhileTheFirstGoesOn) {
  ASSERT_TRUE(StartRecording());
  PrivacyPolicyView view;
  auto first = Show(view);
  // The refusal comes back as a completed task carrying an error, not as an exception. The first
  // showing must keep its own wait, which the close message below then ends without an error.
  auto second = Show(view);
  ASSERT_TRUE(second.IsCompleted());
  EXPECT_EQ(second.Result().Error(), PrivacyPolicyView::BusyError);
  ClosePopup();
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_FALSE(first.Result().HasError());
}

TEST_F(PrivacyPolicyViewTest, EveryShowingConfiguresThePopupFirstAndASecondCloseMessageIsIgnored) {
  ASSERT_TRUE(StartRecording());
  PrivacyPolicyView first;
  auto shown = Show(first);
  // Both close messages arrive in one frame; the second finds nobody waiting.
  Engine::NativeMessageRouter::Main().Post(PrivacyPolicyView::ProxyObjectName, "NativePopupClosed", "x");
  // Posts the second close message before any frame has delivered the first. One of them ends the
  // showing, and the other must be dropped rather than kept for the next view.
  ClosePopup();
  ASSERT_TRUE(shown.IsCompletedSuccessfully());

  PrivacyPolicyView next;
  auto again = Show(next);
  frames_.Run(3);
  EXPECT_FALSE(again.IsCompleted()) << "an earlier showing's close message reached a later one";
  // The recorded calls cover both showings in order. The second view configures the popup again
  // and does not rely on what the first one set.
  EXPECT_EQ(PopupMethods(), (Strings{PrivacyPolicyView::ConfigureMethod, PrivacyPolicyView::ShowMethod,
                                     PrivacyPolicyView::ConfigureMethod, PrivacyPolicyView::ShowMethod}));
  ClosePopup();
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

TEST_F(PrivacyPolicyViewTest, APopupTheBridgeDoesNotKnowEndsTheShowingWithAnError) {
  ASSERT_TRUE(StartRecording());
  // Takes the scripted popup away after the start, so the view's native call finds no receiver.
  // The showing must then end at once, since no close message could ever arrive.
  popup_.reset();
  PrivacyPolicyView view;
  auto shown = Show(view);
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_EQ(shown.Result().Error(), PrivacyPolicyView::PopupMissingError);
}

// One row of the address table. localizedUrls is a raw JSON array, and the expected addresses
// include their quote marks because the recorded texts do.
struct AddressCase {
  const char* name;
  const char* language;
  const char* country;
  const char* localizedUrls;
  Strings expected;
};

class PrivacyPolicyAddressTest : public PrivacyPolicyViewTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(PrivacyPolicyAddressTest, AddressesFollowTheDeviceLanguageWhenAnEntryMatchesExactly) {
  const AddressCase& c = GetParam();
  // The section is put together as text, with the row's array inserted unquoted, so each row has
  // to hold valid JSON.
  SetSection("core.default_pp_screen", std::string(R"({"termsOfServiceUrl": "https://terms", "privacyPolicyUrl": )"
                                                   R"("https://privacy", "localizedUrls": )") +
                                           c.localizedUrls + "}");
  // Set before StartRecording, so that the language is already known when the services start.
  SetDeviceLocale(c.language, c.country);
  ASSERT_TRUE(StartRecording());
  PrivacyPolicyView view;
  auto shown = Show(view);
  frames_.Run(1);
  EXPECT_EQ(ShownAddresses(), c.expected);
}

// The rows fix the matching rule: the code must equal the language exactly, case included, and the
// position in the list does not matter. Without a match both plain addresses are used. With a
// match the entry is taken whole, so an empty privacy address stays empty and is not filled from
// the plain one. For "zz" even an equal code does not match, because the culture remains the
// invariant one.
const AddressCase kAddressCases[] = {
    {"FrenchEntryForAFrenchDevice",
     "fr",
     "FR",
     R"([{"isoLanguageCode": "de", "termsOfServiceUrl": "https://de/t", "privacyPolicyUrl": "https://de/p"},
         {"isoLanguageCode": "fr", "termsOfServiceUrl": "https://fr/t", "privacyPolicyUrl": "https://fr/p"}])",
     {"\"https://fr/t\"", "\"https://fr/p\""}},
    {"OnlyAGermanEntry",
     "fr",
     "FR",
     R"([{"isoLanguageCode": "de", "termsOfServiceUrl": "https://de/t", "privacyPolicyUrl": "https://de/p"}])",
     {"\"https://terms\"", "\"https://privacy\""}},
    {"UpperCaseCodeNeverMatches",
     "fr",
     "FR",
     R"([{"isoLanguageCode": "FR", "termsOfServiceUrl": "https://fr/t", "privacyPolicyUrl": "https://fr/p"}])",
     {"\"https://terms\"", "\"https://privacy\""}},
    {"LanguageWithoutCountry",
     "fr",
     "",
     R"([{"isoLanguageCode": "fr", "termsOfServiceUrl": "https://fr/t", "privacyPolicyUrl": ""}])",
     {"\"https://fr/t\"", "\"\""}},
    {"UnknownLanguageKeepsTheInvariantCulture",
     "zz",
     "ZZ",
     R"([{"isoLanguageCode": "zz", "termsOfServiceUrl": "https://zz/t", "privacyPolicyUrl": "https://zz/p"}])",
     {"\"https://terms\"", "\"https://privacy\""}},
};

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores only.
INSTANTIATE_TEST_SUITE_P(Locales, PrivacyPolicyAddressTest, ::testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivacyPolicyViewTest, WithoutALocalizationServiceTheTextsAreShownAsConfigured) {
  // The packaged services, the localization service named by a type that does not exist.
  const auto packaged = ConfigFromJson(configText_);
  auto services = packaged->GetPropertyTree("servicesFacade");
  services->GetPropertyTree("servicesConfig")->AddOrUpdateProperty("localizationServiceType", "Tests.NoLocalization");
  SetSection("servicesFacade", Serialization::Json::Json::GetJsonFromPropertyTree(*services));
  SetSection("core.default_pp_screen", R"({"popupTitle": "Important Notice", "acknowledgeButtonLabel": "OK"})");
  ASSERT_TRUE(StartRecording());
  // Makes sure the service is really absent. If it had started, the texts below would prove
  // nothing about showing them untranslated.
  ASSERT_EQ(Core::Localization(), nullptr);
  PrivacyPolicyView view;
  auto shown = Show(view);
  // Only the title and the button label are configured. The message and link labels are the view's
  // defaults, and the two addresses, which have none, are passed as empty quoted strings.
  EXPECT_EQ(ShownTexts(), (Strings{"\"Important Notice\"",
                                   "\"I confirm I have read and accept the Privacy Policy and Terms of Service.\"",
                                   "\"Terms of Service\"", "\"Privacy Policy\"", "\"OK\"", "\"\"", "\"\""}));
}

}  // namespace
}  // namespace Halvorn::Testing
