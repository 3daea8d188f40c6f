/*
 * Follows a command from scene content to stored data. A scene is built from JSON text, its
 * parameter components are looked up by object name, and an event binding calls a command by its
 * name with the component as target. The command then sets a property in the data service, which
 * must have been started; without it the command logs an error.
 */
#include <gtest/gtest.h>

#include "engine/scene/EventBindings.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneTypes.h"
#include "framework/data/commands/DataCommands.h"
#include "tests/support/DataServiceFixture.h"

namespace Halvorn::Data {
namespace {

// Parameter components read from a scene file, and event bindings that call their commands.
class DataCommandsTest : public Testing::ServiceTest {
 protected:
  DataCommandsTest() {
    Engine::RegisterSceneTypes();
    // The source builds the scene from kScene when "Params" is loaded, so the scene types have to
    // be registered before that, as the constructor does first.
    source_->Add("Params", [this](Engine::Scene, std::string& error) {
      return reader_.BuildScene("Scenes/Params", kScene, error);
    });
    frames_.Scenes().SetSceneSource(source_);
  }

  template <class Param>
  Param& Loaded(const char* objectName) {
    Engine::GameObject* object = Engine::GameObject::Find(objectName);
    EXPECT_NE(object, nullptr) << objectName;
    return *object->GetComponent<Param>();
  }

  // The binding a scene file would hold: the component as target, its command by name.
  template <class Param>
  static Engine::EventBindings Binding(Param& parameters, const std::string& method) {
    Engine::EventBindings bindings;
    Engine::EventBinding binding;
    // The binding points at the component without owning it, so it can be invoked only while the
    // loaded scene keeps that component alive.
    binding.target = &parameters;
    binding.targetType = &Engine::Types::Of<Param>();
    binding.method = method;
    // Add() reports whether the binding was accepted, so a misspelt command name shows up here and
    // not as an Invoke() without effect.
    EXPECT_TRUE(bindings.Add(std::move(binding)));
    return bindings;
  }

  // The type names must match the registered ones exactly, and the field names are those of the
  // parameter components.
  static constexpr const char* kScene = R"({"format": "scene", "version": 1, "objects": [
    {"name": "Name", "components": [{"type": "Halvorn.Data.SetStringPropertyParam",
                                     "fields": {"propertyKey": "playerName", "propertyValue": "Ada"}}]},
    {"name": "Music", "components": [{"type": "Halvorn.Data.SetBoolPropertyParam",
                                      "fields": {"propertyKey": "music", "propertyValue": true}}]}]})";

  Engine::SceneFileReader reader_{[](std::string_view) { return std::optional<std::string>(); }};
  std::shared_ptr<Engine::FunctionSceneSource> source_ = std::make_shared<Engine::FunctionSceneSource>();
};

TEST_F(DataCommandsTest, BoundCommandsSetTheirPropertiesInTheDefaultContainer) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(frames_.Scenes().LoadScene("Params", Engine::LoadSceneMode::Additive));
  auto& name = Loaded<SetStringPropertyParam>("Name");
  auto& music = Loaded<SetBoolPropertyParam>("Music");
  EXPECT_EQ(name.propertyKey, "playerName");
  EXPECT_TRUE(music.propertyValue);

  Binding(name, "SetStringProperty").Invoke();
  Binding(music, "SetBoolProperty").Invoke();
  EXPECT_EQ(Core::Data()->GetProperty<std::string>("playerName")->Value(), "Ada");
  EXPECT_TRUE(Core::Data()->GetProperty<bool>("music")->Value());
  EXPECT_EQ(Core::Data()->GetPropertyValueType("playerName"), &Engine::Types::Of<std::string>());

  // Saved like any property of the default container.
  ASSERT_TRUE(Answer([](auto cb) { Core::Data()->SaveAll(cb); }));
  // With a new process simulated and the service started again, the value has to come from what
  // SaveAll() stored, not from memory.
  NewProcess();
  ASSERT_TRUE(Start());
  EXPECT_EQ(Core::Data()->GetProperty<std::string>("playerName")->Value(), "Ada");
}

TEST_F(DataCommandsTest, WithoutTheDataServiceNothingIsSetAndTheErrorSaysSo) {
  // Start() is left out on purpose: the scene loads without the data service, and only the command
  // needs it.
  ASSERT_TRUE(frames_.Scenes().LoadScene("Params", Engine::LoadSceneMode::Additive));
  DataCommands::SetStringProperty(Loaded<SetStringPropertyParam>("Name"));
  EXPECT_TRUE(Logged("Cannot set property 'playerName': the data service is not running."));
}

TEST_F(DataCommandsTest, OnlyTheCommandsAreCallableFromContent) {
  ASSERT_TRUE(frames_.Scenes().LoadScene("Params", Engine::LoadSceneMode::Additive));
  auto& name = Loaded<SetStringPropertyParam>("Name");
  Engine::EventBinding binding;
  binding.target = &name;
  binding.targetType = &Engine::Types::Of<SetStringPropertyParam>();
  std::string error;
  // This command exists, but for the bool parameters. The check goes by the target's type, so it
  // is refused on a string component, while that component's own command passes.
  binding.method = "SetBoolProperty";
  EXPECT_FALSE(Engine::EventBindings::Check(binding, error));
  binding.method = "SetStringProperty";
  EXPECT_TRUE(Engine::EventBindings::Check(binding, error)) << error;
}

}  // namespace
}  // namespace Halvorn::Data
