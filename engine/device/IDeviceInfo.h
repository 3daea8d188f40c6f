#pragma once
// Facts about the device the game runs on, behind an interface so tests can state their own.

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/SystemLanguage.h"

namespace Engine {

enum class BatteryStatus { Unknown, Discharging, Charging, NotCharging, Full };

struct DeviceFacts {
  int systemMemoryMegabytes = 0;
  int processorCount = 1;
  std::string operatingSystem;  // name and version, e.g. "Linux 6.1.0 (Debian GNU/Linux 12)"
  std::string deviceName;       // the name the user gave the machine
  std::string deviceModel;      // maker and model where the system tells them
  SystemLanguage systemLanguage = SystemLanguage::Unknown;
  float batteryLevel = -1;  // 0..1; -1 when unknown
  Engine::BatteryStatus batteryStatus = Engine::BatteryStatus::Unknown;
  bool supportsVibration = false;
  bool internetReachable = false;
  std::string applicationVersion;                  // the application's version text, e.g. "1.4.0"
  std::string applicationIdentifier;               // the application's package identifier
  std::vector<std::string> installedApplications;  // package identifiers of other installed applications
  int graphicsMemoryMegabytes = 0;                 // 0 when the graphics driver does not say, or there is none
  int graphicsShaderLevel = 0;                     // 33 for OpenGL 3.3; 0 without a graphics device
};

class IDeviceInfo {
 public:
  virtual ~IDeviceInfo() = default;
  virtual int SystemMemorySize() const = 0;  // megabytes
  virtual int ProcessorCount() const = 0;
  virtual std::string OperatingSystem() const = 0;
  virtual std::string DeviceName() const = 0;
  virtual std::string DeviceModel() const = 0;
  virtual Engine::SystemLanguage SystemLanguage() const = 0;
  // 0..1, or -1 when the device does not tell (a machine without a battery).
  virtual float BatteryLevel() const = 0;
  virtual Engine::BatteryStatus BatteryStatus() const = 0;
  // Whether the device has haptics.
  virtual bool SupportsVibration() const = 0;
  // A short vibration; nothing on a device without haptics. Any thread.
  virtual void Vibrate() const = 0;
  // Whether a network other than the machine's own loopback is up; says nothing of a server's reach.
  virtual bool InternetReachable() const = 0;
  virtual std::string ApplicationVersion() const = 0;
  virtual std::string ApplicationIdentifier() const = 0;
  // Megabytes of graphics memory; 0 when the driver does not say.
  virtual int GraphicsMemorySize() const = 0;
  // The shading level the game draws with (33 for OpenGL 3.3); 0 without a graphics device.
  virtual int GraphicsShaderLevel() const = 0;
  // Whether the application with that package identifier is installed.
  virtual bool IsApplicationInstalled(std::string_view packageIdentifier) const = 0;
};

// Facts fixed when it is made, as a test states them; it counts the vibrations asked of it.
class StaticDeviceInfo : public IDeviceInfo {
 public:
  explicit StaticDeviceInfo(DeviceFacts facts) : facts_(std::move(facts)) {}
  int SystemMemorySize() const override { return facts_.systemMemoryMegabytes; }
  int ProcessorCount() const override { return facts_.processorCount; }
  std::string OperatingSystem() const override { return facts_.operatingSystem; }
  std::string DeviceName() const override { return facts_.deviceName; }
  std::string DeviceModel() const override { return facts_.deviceModel; }
  Engine::SystemLanguage SystemLanguage() const override { return facts_.systemLanguage; }
  float BatteryLevel() const override { return facts_.batteryLevel; }
  Engine::BatteryStatus BatteryStatus() const override { return facts_.batteryStatus; }
  bool SupportsVibration() const override { return facts_.supportsVibration; }
  void Vibrate() const override { vibrations_.fetch_add(1, std::memory_order_relaxed); }
  bool InternetReachable() const override { return facts_.internetReachable; }
  std::string ApplicationVersion() const override { return facts_.applicationVersion; }
  std::string ApplicationIdentifier() const override { return facts_.applicationIdentifier; }
  int GraphicsMemorySize() const override { return facts_.graphicsMemoryMegabytes; }
  int GraphicsShaderLevel() const override { return facts_.graphicsShaderLevel; }
  bool IsApplicationInstalled(std::string_view packageIdentifier) const override {
    for (const auto& installed : facts_.installedApplications)
      if (installed == packageIdentifier) return true;
    return false;
  }

  // How many vibrations were asked for, also of a device without haptics.
  int Vibrations() const { return vibrations_.load(std::memory_order_relaxed); }

 protected:
  const DeviceFacts& Facts() const { return facts_; }

 private:
  DeviceFacts facts_;
  mutable std::atomic<int> vibrations_{0};
};

}  // namespace Engine
