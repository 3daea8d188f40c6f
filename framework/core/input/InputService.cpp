/*
 * Reads the input section at start and, if its flag allows, creates a scene object that the stop
 * hook finds again through a handle.
 */
#include "framework/core/input/InputService.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/StandaloneInputModule.h"
#include "framework/core/Core.h"

namespace Halvorn::Input {

InputService::InputService() : InputService([] { return Core::Config(); }) {}

InputService::InputService(std::function<std::shared_ptr<Config::Config>()> config) : config_(std::move(config)) {}

void InputService::OnInitialize() {
  // Read here and not in the constructor, so a restart asks the source again; an empty function
  // counts as no configuration.
  settings_ = Config::NodeOrDefaults<InputConfig>(config_ ? config_() : nullptr, InputConfig::ConfigKey);
  if (!settings_->createEventSystem) return;
  Engine::GameObject& object = Engine::GameObject::Create(EventSystemObjectName);
  object.AddComponent<Engine::EventSystem>();
  object.AddComponent<Engine::StandaloneInputModule>();
  Engine::Object::DontDestroyOnLoad(object);
  eventSystem_ = &object;
}

void InputService::OnDeinitialize() {
  Engine::GameObject* object = eventSystem_.Get();
  if (object && !object->IsDestroyRequested()) Engine::Object::Destroy(*object);
  eventSystem_.Reset();
}

}  // namespace Halvorn::Input
