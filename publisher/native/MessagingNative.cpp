/*
 * Passes messaging requests on to static methods of the native class, keeping no state. FetchToken
 * returns nothing: the token or the failure arrives later as a message to the callback object.
 */
#include "publisher/native/MessagingNative.h"

#include "engine/native/NativeClasses.h"
#include "publisher/native/NativeFields.h"

namespace Tarnwick::HyperCasual::Bridge {

void MessagingNative::SetCallbackObject(const std::string& objectName) {
  WriteStaticField(ClassName, CallbackObjectField, objectName);
}
void MessagingNative::FetchToken() { Engine::NativeClasses::CallStatic(ClassName, "fetchToken"); }
void MessagingNative::ClearNotifications() { Engine::NativeClasses::CallStatic(ClassName, "clearNotifications"); }

}  // namespace Tarnwick::HyperCasual::Bridge
