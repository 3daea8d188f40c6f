// Scene-file bindings that switch the language through the command components.

#include <gtest/gtest.h>

#include "engine/scene/EventBindings.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneTypes.h"
#include "framework/localization/commands/LocalizationCommands.h"
#include "tests/framework/localization/LocalizationFixture.h"

namespace Halvorn::Localization {
namespace {

using Severity = FilteredLogger::Severity;

// The scene is read from text in memory and the event bindings are put together by hand, so a
// command runs the way a button in a scene would run it.
class CommandsTest : public Testing::LocalizationTest {
 protected:
  CommandsTest() {
    // The scene text names its components by type, so the types must be registered before the
    // scene is built.
    Engine::RegisterSceneTypes();
    // The scene is built only when it is loaded by name. The function uses `reader_` of this
    // fixture, so the fixture must be alive at that time.
    source_->Add("Commands", [this](Engine::Scene, std::string& error) {
      return reader_.BuildScene("Scenes/Commands", kScene, error);
    });
    frames_.Scenes().SetSceneSource(source_);
    // Only the section is prepared here. Starting is left to each test, because one of them needs
    // the service not to run.
    SetSection("");
  }

  template <class T>
  static T& Loaded(const char* objectName) {
    Engine::GameObject* object = Engine::GameObject::Find(objectName);
    EXPECT_NE(object, nullptr) << objectName;
    return *object->GetComponent<T>();
  }

  // The binding a scene file holds: the command component as target, the parameter as argument.
  template <class Commands>
  static Engine::EventBindings Binding(Commands& commands, LanguageParam& parameter) {
    // The target and the argument are stored as pointers along with their types, and both objects
    // belong to the loaded scene. The binding is therefore valid only while that scene is.
    Engine::EventBindings bindings;
    Engine::EventBinding binding;
    binding.target = &commands;
    binding.targetType = &Engine::Types::Of<Commands>();
    // Both command components answer to the same method name, so one helper serves either type.
    binding.method = "SetActiveLanguage";
    binding.objectArgument = &parameter;
    binding.objectArgumentType = &Engine::Types::Of<LanguageParam>();
    EXPECT_TRUE(bindings.Add(std::move(binding)));
    return bindings;
  }

  // Each parameter object is named after the language it holds. Both command components sit on
  // "Menu", and the tests pick one by its type.
  static constexpr const char* kScene = R"({"format": "scene", "version": 1, "objects": [
    {"name": "French", "components": [{"type": "Halvorn.Localization.LanguageParam", "fields": {"language": "French"}}]},
    {"name": "Hebrew", "components": [{"type": "Halvorn.Localization.LanguageParam", "fields": {"language": "Hebrew"}}]},
    {"name": "Menu", "components": [{"type": "Halvorn.Localization.LocalizationCommands"},
                                    {"type": "Halvorn.Localization.LocaleCommands"}]}]})";

  // The callback has nothing to offer for any request, which suffices because the scene text
  // refers to nothing outside itself.
  Engine::SceneFileReader reader_{[](std::string_view) { return std::optional<std::string>(); }};
  std::shared_ptr<Engine::FunctionSceneSource> source_ = std::make_shared<Engine::FunctionSceneSource>();
};

TEST_F(CommandsTest, ABoundCommandSwitchesTheLanguageAndTheObsoleteOneWarnsFirst) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(frames_.Scenes().LoadScene("Commands", Engine::LoadSceneMode::Additive));
  // The change takes effect within Invoke; no frame is needed before the language is read.
  Binding(Loaded<LocalizationCommands>("Menu"), Loaded<LanguageParam>("French")).Invoke();
  EXPECT_EQ(ActiveName(), "French");

  // Cleared so that the warning list holds only what the obsolete component reports.
  log_.Clear();
  Binding(Loaded<LocaleCommands>("Menu"), Loaded<LanguageParam>("Hebrew")).Invoke();
  // The obsolete component still switches the language; the warning comes in addition and does not
  // replace the work.
  EXPECT_EQ(ActiveName(), "Hebrew");
  EXPECT_EQ(log_.Messages(Severity::Warning),
            std::vector<std::string>{
                "LocaleCommands is obsolete and will be removed in the future. Use LocalizationCommands instead."});
}

TEST_F(CommandsTest, WithoutTheServiceTheErrorSaysSo) {
  // There is no Start before this, so the scene and its components exist without a localization
  // service.
  ASSERT_TRUE(frames_.Scenes().LoadScene("Commands", Engine::LoadSceneMode::Additive));
  log_.Clear();
  Binding(Loaded<LocalizationCommands>("Menu"), Loaded<LanguageParam>("French")).Invoke();
  // The command reports an error naming the requested language instead of failing on the absent
  // service.
  EXPECT_EQ(log_.Messages(Severity::Error),
            std::vector<std::string>{"Cannot set language 'French': the localization service is not running."});
}

}  // namespace
}  // namespace Halvorn::Localization
