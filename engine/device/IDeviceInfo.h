#pragma once
// Facts about the device the game runs on, behind an interface so tests can state their own.

#include <string>

#include "engine/device/SystemLanguage.h"

namespace Engine {

struct DeviceFacts {
  int systemMemoryMegabytes = 0;
  int processorCount = 1;
  std::string operatingSystem;  // name and version, e.g. "Linux 6.1.0 (Debian GNU/Linux 12)"
  std::string deviceName;       // the name the user gave the machine
  std::string deviceModel;      // maker and model where the system tells them
  SystemLanguage systemLanguage = SystemLanguage::Unknown;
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
};

// Facts fixed when it is made: what the desktop reads once at start, or what a test states.
class StaticDeviceInfo final : public IDeviceInfo {
 public:
  explicit StaticDeviceInfo(DeviceFacts facts) : facts_(std::move(facts)) {}
  int SystemMemorySize() const override { return facts_.systemMemoryMegabytes; }
  int ProcessorCount() const override { return facts_.processorCount; }
  std::string OperatingSystem() const override { return facts_.operatingSystem; }
  std::string DeviceName() const override { return facts_.deviceName; }
  std::string DeviceModel() const override { return facts_.deviceModel; }
  Engine::SystemLanguage SystemLanguage() const override { return facts_.systemLanguage; }

 private:
  DeviceFacts facts_;
};

}  // namespace Engine
