/*
 * Passes each in-app messaging request on to a static method of the native class and holds no
 * state of its own. SetCallbackObject goes through WriteStaticField, so it too ends as a static
 * call: the method named like the field, with the object name as its one argument.
 */
#include "publisher/native/InAppMessagingNative.h"

#include "engine/native/NativeClasses.h"
#include "publisher/native/NativeFields.h"

namespace Tarnwick::HyperCasual::Bridge {

void InAppMessagingNative::SetCallbackObject(const std::string& objectName) {
  WriteStaticField(ClassName, CallbackObjectField, objectName);
}
void InAppMessagingNative::Initialize() { Engine::NativeClasses::CallStatic(ClassName, "initialize"); }
void InAppMessagingNative::TriggerEvent(const std::string& name) {
  Engine::NativeClasses::CallStatic(ClassName, "triggerEvent", {name});
}
void InAppMessagingNative::SetMessagesSuppressed(bool value) {
  Engine::NativeClasses::CallStatic(ClassName, "setMessagesSuppressed", {value});
}
void InAppMessagingNative::SetAutomaticDataCollectionEnabled(bool value) {
  Engine::NativeClasses::CallStatic(ClassName, "setAutomaticDataCollectionEnabled", {value});
}

}  // namespace Tarnwick::HyperCasual::Bridge
