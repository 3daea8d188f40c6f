// Labels and localized text components in a headless scene through the real framework, the UI
// toolkit's text and DejaVu Sans: fitting, waiting while hidden, language changes and restarts,
// and labels placed by layout groups.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/WorldText.h"
#include "framework/core/text/FontUtility.h"
#include "framework/localization/text/BidiText.h"
#include "framework/localization/text/LocalizedMeshText.h"
#include "tests/framework/localization/LabelSceneFixture.h"

namespace Halvorn {
namespace {

using Severity = FilteredLogger::Severity;
using Testing::CountingLabel;
using Testing::LabelSceneTest;
using UI::Label;

// The label is given a key, not a finished text. The second check follows no further SetText and
// no frame, so the language change itself must look "hello" up again and replace the shown text at
// once.
TEST_F(LabelSceneTest, ShowsTheTranslationAndFollowsTheLanguage) {
  StartScene();
  Label& label = Add("Title", {300, 80});
  label.SetText("hello");
  EXPECT_EQ(label.GetText(), "Hello");
  Service()->SetActiveLanguage("French");
  EXPECT_EQ(label.GetText(), "Bonjour");
}

// The fit is checked against a width measured in the test rather than a fixed number, so the
// result does not depend on the exact advances of the font.
TEST_F(LabelSceneTest, ShrinksTheDefaultSizeByTheFitFactorRoundedDown) {
  StartScene();
  // The box is far wider than the text, which therefore stays at its default size. The preferred
  // width read below is thus the width at size 40, the base of the 63 %.
  Label& label = Add("Title", {2000, 400});
  label.SetDefaultFontSize(40);
  label.SetTextDirectly("Sixty-three");
  ASSERT_EQ(label.FontSize(), 40);
  const float fullWidth = label.LabelController().PreferredWidth;
  ASSERT_GT(fullWidth, 0.0f);
  // Narrowed to 63 % of the text's width (the height leaves room), the text is drawn at
  // floor(40 x 0.63) = 25.
  RectOf(label).SetSizeDelta({fullWidth * 0.63f, 400});
  // The box is changed through the transform and not through a setter of the label, so the fit is
  // checked only after a frame.
  frames_.Run();
  EXPECT_EQ(label.FontSize(), 25);
  // Fitting reduces the size and leaves the characters alone: nothing is cut off.
  EXPECT_EQ(label.GetText(), "Sixty-three");
}

TEST_F(LabelSceneTest, ADisabledLabelShowsTheKeyChangedMeanwhileWhenEnabled) {
  StartScene();
  Label& label = Add("Title", {300, 80});
  label.SetText("hello");
  label.SetEnabled(false);
  // The new key is kept but not shown while the label is disabled, so the old text must still
  // stand in the next check.
  label.SetText("colour");
  EXPECT_EQ(label.GetText(), "Hello");
  // Enabling applies the pending key immediately; no frame runs before the text is read.
  label.SetEnabled(true);
  EXPECT_EQ(label.GetText(), "red");
}

TEST_F(LabelSceneTest, FittingTakesOverTheTextsOwnOverflowOnlyWhenAsked) {
  StartScene();
  // Both passes build the same label and differ only in the fit flag, so a difference in the
  // results comes from that flag.
  for (const bool fit : {true, false}) {
    Engine::GameObject& object = Engine::GameObject::Create("Fit", std::make_unique<Engine::RectTransform>());
    auto& rect = static_cast<Engine::RectTransform&>(object.GetTransform());
    rect.SetParent(canvas_, false);
    rect.SetSizeDelta({60, 30});
    // The object is inactive while the label is configured, so the label becomes active with its
    // font, fit flag and overflow settings already in place.
    object.SetActive(false);
    Label& label = object.AddComponent<Label>();
    label.SetFont(Font());
    label.SetFitToTransform(fit);
    label.SetDefaultFontSize(30);
    // Best fit, wrapping and truncation are the opposite of what a fitted label ends up with. A
    // takeover therefore shows in all three properties, and an unfitted label must keep all three.
    label.SetResizeTextForBestFit(true);
    label.SetHorizontalOverflow(Engine::HorizontalWrapMode::Wrap);
    label.SetVerticalOverflow(Engine::VerticalWrapMode::Truncate);
    object.SetActive(true);
    label.SetText("long");
    SCOPED_TRACE(fit ? "fitted" : "as authored");
    EXPECT_EQ(label.HorizontalOverflow(),
              fit ? Engine::HorizontalWrapMode::Overflow : Engine::HorizontalWrapMode::Wrap);
    EXPECT_EQ(label.VerticalOverflow(), fit ? Engine::VerticalWrapMode::Overflow : Engine::VerticalWrapMode::Truncate);
    // With fitting on, the text's own best fit is switched off, leaving the label as the one that
    // chooses the size. With fitting off, the authored value true must survive.
    EXPECT_EQ(label.ResizeTextForBestFit(), !fit);
    // Far too long for 60 x 30: shrunk when fitted, drawn at its own size otherwise.
    if (fit)
      EXPECT_LT(label.FontSize(), 30);
    else
      EXPECT_EQ(label.FontSize(), 30);
  }
}

TEST_F(LabelSceneTest, SettingAPropertyToItsOwnValueLaysNothingOut) {
  StartScene();
  auto& label = Add<CountingLabel>("Title", {300, 80});
  label.SetText("hello");
  // The count is taken after the first text, so only layouts caused by the calls below can move
  // it.
  const int before = label.updates;
  // Each of these five calls passes the value the label already has, and each must return without
  // a layout.
  label.SetLocalizedStringKey("hello");
  label.SetWrapping(label.Wrapping());
  label.SetCaseFormat(label.CaseFormat());
  label.SetDefaultFontSize(label.DefaultFontSize());
  label.SetFont(label.Font());
  EXPECT_EQ(label.updates, before);
  label.SetLocalizedStringKey("colour");
  // A real change lays out exactly once and without a frame. It also shows that the counter works,
  // so the unchanged count above means something.
  EXPECT_EQ(label.updates, before + 1);
  EXPECT_EQ(label.GetText(), "red");
}

TEST_F(LabelSceneTest, ALanguageChangeLaysOutEveryShownLabelOnce) {
  StartScene();
  auto& first = Add<CountingLabel>("First", {300, 80});
  auto& second = Add<CountingLabel>("Second", {300, 80});
  auto& hidden = Add<CountingLabel>("Hidden", {300, 80});
  for (auto* label : {&first, &second, &hidden}) label->SetText("hello");
  hidden.GetGameObject().SetActive(false);
  // The frame lets any layout left over from the setup finish before the counts are taken.
  // Otherwise it could be mistaken for one caused by the language change.
  frames_.Run();
  const int firstBefore = first.updates, secondBefore = second.updates, hiddenBefore = hidden.updates;
  Service()->SetActiveLanguage("French");
  // Exactly one more is expected: zero would leave the old language on screen, and two would be
  // wasted work for every label in the scene.
  EXPECT_EQ(first.updates, firstBefore + 1);
  EXPECT_EQ(second.updates, secondBefore + 1);
  // An inactive label does no layout at the change, which is why it has to pick up the new
  // language on activation.
  EXPECT_EQ(hidden.updates, hiddenBefore);
  EXPECT_EQ(first.GetText(), "Bonjour");
  // The hidden one catches up when shown.
  hidden.GetGameObject().SetActive(true);
  EXPECT_EQ(hidden.GetText(), "Bonjour");
}

TEST_F(LabelSceneTest, TextComponentsAndLabelsFollowTheLanguageAcrossARestart) {
  StartScene();
  auto& gui = Add<Engine::Text>("Gui", {300, 80});
  auto& guiText = gui.GetGameObject().AddComponent<Localization::LocalizedMeshTextGUI>();
  // The key is set on the localized component, which writes the translation into the text
  // component on the same object. The checks below therefore read the text component.
  guiText.localizedText.SetLocalizedStringKey("hello");
  Engine::GameObject& sign = Engine::GameObject::Create("Sign");
  auto& world = sign.AddComponent<Engine::WorldText>();
  auto& worldText = sign.AddComponent<Localization::LocalizedMeshText>();
  worldText.localizedText.SetLocalizedStringKey("colour");
  Label& label = Add("Title", {300, 80});
  label.SetText("hello");
  frames_.Run();
  EXPECT_EQ(gui.GetText(), "Hello");
  EXPECT_EQ(world.GetText(), "red");

  // Stopping unregisters the service's observers, while these components stay in the scene. They
  // can follow the later change to French only by attaching themselves again after the second
  // start.
  Stop();
  ASSERT_TRUE(Start());
  Service()->SetActiveLanguage("French");
  EXPECT_EQ(gui.GetText(), "Bonjour");
  EXPECT_EQ(world.GetText(), "rouge");
  EXPECT_EQ(label.GetText(), "Bonjour");
}

TEST_F(LabelSceneTest, ARendererRemovedLaterIsLookedUpAgainAndNeverCalledOnceDestroyed) {
  StartScene();
  Engine::GameObject& sign = Engine::GameObject::Create("Sign");
  auto& first = sign.AddComponent<Engine::WorldText>();
  auto& text = sign.AddComponent<Localization::LocalizedMeshText>();
  text.localizedText.SetLocalizedStringKey("hello");
  frames_.Run();
  ASSERT_EQ(first.GetText(), "Hello");
  // Destroy only marks the renderer; its memory stays until the next frame. Reading `first` is
  // therefore still valid up to that frame.
  Engine::Object::Destroy(first);
  auto& second = sign.AddComponent<Engine::WorldText>();
  // Destroyed but not yet freed: the new renderer gets the text.
  Service()->SetActiveLanguage("French");
  EXPECT_EQ(second.GetText(), "Bonjour");
  // The destroyed renderer keeps its last text, which shows that the change was not written to it.
  EXPECT_EQ(first.GetText(), "Hello");
  // This frame frees the first renderer, so `first` dangles from here on and must not be read
  // again. The second language change then runs with only the new renderer left.
  frames_.Run();
  Service()->SetActiveLanguage("Hebrew");
  EXPECT_EQ(second.GetText(), "\u05e9\u05dc\u05d5\u05dd");
}

TEST_F(LabelSceneTest, ADestroyedLabelLeavesTheLanguageNotices) {
  StartScene();
  Label& label = Add("Title", {300, 80});
  label.SetText("hello");
  Engine::Object::Destroy(label.GetGameObject());
  // The label stops listening as soon as its object is destroyed, before the frame that frees it.
  // The reference is still valid here but not after that frame.
  EXPECT_FALSE(label.LocalizedLabel().IsActive());
  frames_.Run();
  // Freed now; a language change must not reach it.
  Service()->SetActiveLanguage("French");
  // The freed label cannot be asked anything, so a new one confirms that the language did change.
  Label& other = Add("Other", {300, 80});
  other.SetText("hello");
  EXPECT_EQ(other.GetText(), "Bonjour");
}

TEST_F(LabelSceneTest, AClonedLabelKeepsItsSettingsAndFollowsTheLanguageOnItsOwn) {
  StartScene();
  Label& label = Add("Title", {300, 80});
  label.SetDefaultFontSize(20);
  label.SetCaseFormat(Utility::TextCaseFormat::UpperCase);
  // English "{0} of {1}" with "1" and "2" gives "1 of 2", and the case format makes it "1 OF 2".
  // The clone must therefore carry over the key, both parameters and the case format.
  label.SetText("count", "1", "2");
  Label& clone = Engine::Object::Instantiate(label, canvas_);
  frames_.Run();
  EXPECT_EQ(clone.GetText(), "1 OF 2");
  EXPECT_EQ(clone.DefaultFontSize(), 20);
  // Changing the clone's parameter must leave the source at "1 OF 2": the two do not share their
  // parameters.
  clone.SetParameter(0, "5");
  EXPECT_EQ(clone.GetText(), "5 OF 2");
  EXPECT_EQ(label.GetText(), "1 OF 2");
  Service()->SetActiveLanguage("French");
  // Each label fills the French pattern "{0} sur {1}" with its own parameters, so the clone is
  // told of the change separately from its source.
  EXPECT_EQ(clone.GetText(), "5 SUR 2");
  EXPECT_EQ(label.GetText(), "1 SUR 2");
}

TEST_F(LabelSceneTest, ATextItsFontCannotDrawSwitchesToTheDefaultFontTellingFirst) {
  StartScene();
  std::string error;
  auto devanagari = std::make_shared<Engine::FontAsset>(
      Engine::FontFace::FromFile(HALVORN_ASSETS_DIR "/fonts/NotoSansDevanagari.ttf", error),
      std::vector<std::shared_ptr<Engine::FontFace>>{});
  // The last argument keeps the fixture's font off the label, so the Devanagari font set next is
  // the label's own.
  Label& label = Add("Title", {300, 80}, false);
  label.SetFont(devanagari);
  std::vector<std::string> fontsWhenTold;
  Engine::ScopedConnection told =
      label.FontChanged.Connect([&](Label& changed) { fontsWhenTold.push_back(changed.Font()->Name()); });
  label.SetTextDirectly("\u05e9\u05dc\u05d5\u05dd");
  // One notice is expected, and the handler still sees the old font's name. A listener can thus
  // act on the outgoing font before it is replaced.
  EXPECT_EQ(fontsWhenTold, std::vector<std::string>{devanagari->Name()});
  ASSERT_NE(label.Font(), nullptr);
  EXPECT_EQ(label.Font()->Face(), Utility::FontUtility::DefaultFont()->Face());
  EXPECT_TRUE(label.LabelController().UsingReplacementFont);
  // The text is stored in display order, so the Hebrew letters are compared after the bidi step
  // and not as they were passed in.
  EXPECT_EQ(label.GetText(), Localization::ApplyBidiToText("\u05e9\u05dc\u05d5\u05dd"));
  // A text the label's own font draws brings it back.
  label.SetTextDirectly("123");
  // The very same font asset must come back, so the label remembers its own font while the
  // replacement is in use.
  EXPECT_EQ(label.Font(), devanagari);
  EXPECT_FALSE(label.LabelController().UsingReplacementFont);
}

// A label placed by a layout group lays itself out again at each rebuild, and the group sizes it
// by what that pass measured: after its text changes, and after a change only the pass sees.
TEST_F(LabelSceneTest, ALabelInALayoutGroupLaysOutAtEachRebuildAndIsSizedByIt) {
  StartScene();
  Engine::GameObject& column = Engine::GameObject::Create("Column", std::make_unique<Engine::RectTransform>());
  auto& columnRect = static_cast<Engine::RectTransform&>(column.GetTransform());
  columnRect.SetParent(canvas_, false);
  columnRect.SetSizeDelta({300, 400});
  auto& group = column.AddComponent<Engine::VerticalLayoutGroup>();
  // Without forced expansion the child gets the size it measured and not a share of the 300 x 400
  // column. The size checks below rely on this.
  group.SetChildForceExpandWidth(false);
  group.SetChildForceExpandHeight(false);
  auto& label = Add<CountingLabel>("Caption", {10, 10});
  // Add places the element on the canvas; moving it under the column is what puts it in the
  // group's care.
  RectOf(label).SetParent(&columnRect, false);
  label.SetText("hello");
  frames_.Run();
  // The height of one line at the default spacing is kept as the base for the doubled spacing at
  // the end.
  const float oneLine = label.LabelController().PreferredHeight;
  ASSERT_GT(oneLine, 0.0f);
  EXPECT_FLOAT_EQ(RectOf(label).Rect().height, label.PreferredHeight());

  int before = label.updates;
  label.SetText("colour");
  // The setter lays out once by itself; the rebuild in the following frame adds its own passes.
  // Their number is not fixed here, so that check asks only for more.
  EXPECT_EQ(label.updates, before + 1);
  frames_.Run();
  EXPECT_GT(label.updates, before + 1);
  EXPECT_EQ(label.GetText(), "red");
  EXPECT_FLOAT_EQ(RectOf(label).Rect().width, label.PreferredWidth());
  EXPECT_FLOAT_EQ(RectOf(label).Rect().height, label.PreferredHeight());

  // The label hears nothing of its line spacing; the rebuild that the change starts measures it.
  before = label.updates;
  label.SetLineSpacing(2);
  EXPECT_EQ(label.updates, before);
  frames_.Run();
  EXPECT_GT(label.updates, before);
  // Spacing 2 doubles the measured height of the single line, and the group must give the element
  // the same doubled height.
  EXPECT_FLOAT_EQ(label.LabelController().PreferredHeight, 2 * oneLine);
  EXPECT_FLOAT_EQ(RectOf(label).Rect().height, 2 * oneLine);
}

}  // namespace
}  // namespace Halvorn
