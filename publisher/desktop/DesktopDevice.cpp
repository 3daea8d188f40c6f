/*
 * Answers, on a desktop, the device and activity questions that are put through native classes.
 * The constructor reads the intent extras from a JSON file once; Register then builds the two
 * classes, whose methods ask the engine's screen, device facts and locale at the time of the call.
 * The extras are copied into their method at registration, so the registered classes need nothing
 * from the DesktopDevice afterwards.
 */
#include "publisher/desktop/DesktopDevice.h"

#include <cstdint>
#include <memory>

#include "engine/device/Device.h"
#include "engine/files/FileRead.h"
#include "engine/native/NativeClasses.h"
#include "engine/platform/Screen.h"
#include "framework/core/logging/Log.h"
#include "publisher/config/JsonMembers.h"
#include "publisher/device/CountryCodes.h"
#include "publisher/native/CurrentActivityNative.h"
#include "publisher/native/DeviceUtilitiesNative.h"

namespace Tarnwick::HyperCasual::Desktop {
namespace {

// Makes a method that ignores its arguments and returns the value fixed here, for answers known
// when the method is set.
Engine::NativeObject::Method Constant(Engine::NativeResult value) {
  return [value](const Engine::NativeArguments&) { return value; };
}

}  // namespace

// Each step may come up empty: without a locale class or a default locale the country is an empty
// text, and a country for which no alpha-3 code is found gives "".
std::string LocaleCountryAlpha3() {
  const auto locale = Engine::NativeClasses::Find("java.util.Locale");
  const auto current = locale ? locale->Call("getDefault").AsObject() : nullptr;
  const std::string country = current ? current->Call("getCountry").AsText() : std::string();
  return std::string(Alpha3FromAlpha2(country).value_or(""));
}

DesktopDevice::DesktopDevice(const std::filesystem::path& intentExtrasFile) {
  if (intentExtrasFile.empty()) return;
  // This starting text is the reason logged for a file that gives no text, since the parser that
  // takes `error` is not called then.
  std::string error = "it cannot be read";
  const auto text = Engine::ReadFileText(intentExtrasFile);
  auto members = text ? ReadJsonObjectMembers(*text, JsonNesting::Allowed, error) : std::nullopt;
  if (!members) {
    Halvorn::Log::ErrorFormat("The intent extras file '{0}' is not used: {1}", intentExtrasFile.string(), error);
    return;
  }
  extras_ = std::move(*members);
}

void DesktopDevice::Register() {
  auto utilities = std::make_shared<Engine::NativeClass>(Bridge::DeviceUtilitiesNative::ClassName);
  auto instance = std::make_shared<Engine::NativeObject>("DeviceUtilities");
  instance->SetMethod("IsHmsOnly", Constant(false));
  instance->SetMethod("getISOCountry",
                      [](const Engine::NativeArguments&) { return Engine::NativeResult(LocaleCountryAlpha3()); });
  // Each call returns the same object, because the result holds a shared pointer to it.
  utilities->SetMethod("instance", Constant(Engine::NativeResult(std::shared_ptr<Engine::NativeObject>(instance))));
  Engine::NativeClasses::Register(std::move(utilities));

  auto activity = std::make_shared<Engine::NativeClass>(Bridge::CurrentActivityNative::ClassName);
  // Main thread: the screen's size and density belong to it.
  activity->SetMethod("getDisplayMetrics", [](const Engine::NativeArguments&) {
    auto metrics = std::make_shared<Engine::NativeObject>("android.util.DisplayMetrics");
    const double dpi = Engine::Screen::Dpi();
    metrics->SetMethod("xdpi", Constant(dpi));
    metrics->SetMethod("ydpi", Constant(dpi));
    metrics->SetMethod("widthPixels", Constant(static_cast<std::int64_t>(Engine::Screen::Width())));
    metrics->SetMethod("heightPixels", Constant(static_cast<std::int64_t>(Engine::Screen::Height())));
    return Engine::NativeResult(metrics);
  });
  activity->SetMethod("getLaunchIntentForPackage", [](const Engine::NativeArguments& a) -> Engine::NativeResult {
    const std::string* name = a.empty() ? nullptr : a[0].If<std::string>();
    // An empty result tells the caller that the application is not installed. For an installed one
    // the Intent object has no methods set, so only its presence carries meaning.
    if (!name || !Engine::Device::Info().IsApplicationInstalled(*name)) return {};
    return std::make_shared<Engine::NativeObject>("android.content.Intent");
  });
  activity->SetMethod("getIntentExtras", [extras = extras_](const Engine::NativeArguments&) -> Engine::NativeResult {
    // Without usable extras the result is empty, whereas extras that hold no members still give a
    // bundle, of size 0.
    if (!extras) return {};
    auto bundle = std::make_shared<Engine::NativeObject>("android.os.Bundle");
    bundle->SetMethod("size", Constant(static_cast<std::int64_t>(extras->size())));
    // With two extras, the indexes 0 and 1 give their names; -1, 2, a missing index or one that is
    // no 64-bit integer gives an empty result. The bundle's methods hold their own copy of the
    // extras, so it does not depend on the activity class.
    bundle->SetMethod("keyAt", [extras](const Engine::NativeArguments& a) -> Engine::NativeResult {
      const std::int64_t* index = a.empty() ? nullptr : a[0].If<std::int64_t>();
      if (!index || *index < 0 || static_cast<std::size_t>(*index) >= extras->size()) return {};
      return (*extras)[static_cast<std::size_t>(*index)].first;
    });
    bundle->SetMethod("getString", [extras](const Engine::NativeArguments& a) -> Engine::NativeResult {
      const std::string* key = a.empty() ? nullptr : a[0].If<std::string>();
      // The first member with the name wins if a name occurs twice, and a missing key argument
      // matches nothing.
      for (const auto& [name, value] : *extras)
        if (key && name == *key) return value;
      return {};
    });
    return Engine::NativeResult(bundle);
  });
  // A desktop has no system settings screens to open: the request is logged.
  activity->SetMethod("startActivity", [](const Engine::NativeArguments& a) -> Engine::NativeResult {
    const std::string* action = a.empty() ? nullptr : a[0].If<std::string>();
    Halvorn::Log::InfoFormat("The desktop has no screen for the intent action '{0}'; nothing opened",
                             action ? *action : std::string());
    return {};
  });
  Engine::NativeClasses::Register(std::move(activity));
}

}  // namespace Tarnwick::HyperCasual::Desktop
