/*
 * Covers the device services that depend on the surroundings: battery, vibration, network,
 * application identity and installed applications. The decisions are tested as functions of plain
 * inputs, namely SDL power states, a hand-built interface list and a text list, so no particular
 * hardware is needed. Tests that touch the real desktop ask only for what holds on any machine.
 * The fake device information is installed globally and reset at the end of its test.
 */
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/device/DesktopDeviceFacts.h"
#include "engine/device/DesktopDeviceInfo.h"
#include "engine/device/Device.h"
#include "engine/platform/SdlDeviceInfo.h"

namespace {

using Engine::BatteryStatus;

TEST(DeviceServices, TheFakeReportsWhatTheTestStates) {
  Engine::DeviceFacts facts;
  facts.batteryLevel = 0.42f;
  facts.batteryStatus = BatteryStatus::Discharging;
  facts.supportsVibration = true;
  facts.internetReachable = true;
  facts.applicationVersion = "2.3.1";
  facts.applicationIdentifier = "com.example.game";
  facts.installedApplications = {"com.example.other"};
  // Held here as its concrete type, because the interface returned by Info() is used only to
  // vibrate, while the count is read from the fake itself.
  auto fake = std::make_shared<Engine::StaticDeviceInfo>(facts);
  Engine::Device::SetInfo(fake);
  const Engine::IDeviceInfo& device = Engine::Device::Info();
  EXPECT_FLOAT_EQ(device.BatteryLevel(), 0.42f);
  EXPECT_EQ(device.BatteryStatus(), BatteryStatus::Discharging);
  EXPECT_TRUE(device.SupportsVibration());
  EXPECT_TRUE(device.InternetReachable());
  EXPECT_EQ(device.ApplicationVersion(), "2.3.1");
  EXPECT_EQ(device.ApplicationIdentifier(), "com.example.game");
  EXPECT_TRUE(device.IsApplicationInstalled("com.example.other"));
  // A package name has to match in full; the beginning of a listed name is not enough.
  EXPECT_FALSE(device.IsApplicationInstalled("com.example"));
  device.Vibrate();
  device.Vibrate();
  EXPECT_EQ(fake->Vibrations(), 2);
  Engine::Device::Reset();
}

TEST(DeviceServices, BatteryFromSdlsPowerInformation) {
  struct Case {
    const char* name;
    SDL_PowerState state;
    int percent;
    float level;
    BatteryStatus status;
  };
  // A level of -1 means unknown. Otherwise the percentage is divided by 100 and held to at most 1,
  // so 37 gives 0.37 and 130 gives 1. The state can overrule the percentage: an unknown state
  // discards the 50, and a charged battery with no percentage told still counts as 1.
  const Case cases[] = {
      {"no battery", SDL_POWERSTATE_NO_BATTERY, -1, -1, BatteryStatus::Unknown},
      {"unknown", SDL_POWERSTATE_UNKNOWN, 50, -1, BatteryStatus::Unknown},
      {"on battery", SDL_POWERSTATE_ON_BATTERY, 37, 0.37f, BatteryStatus::Discharging},
      {"charging", SDL_POWERSTATE_CHARGING, 80, 0.8f, BatteryStatus::Charging},
      {"charging, level untold", SDL_POWERSTATE_CHARGING, -1, -1, BatteryStatus::Charging},
      {"charged", SDL_POWERSTATE_CHARGED, 100, 1, BatteryStatus::Full},
      {"charged, level untold", SDL_POWERSTATE_CHARGED, -1, 1, BatteryStatus::Full},
      {"above full", SDL_POWERSTATE_ON_BATTERY, 130, 1, BatteryStatus::Discharging},
  };
  for (const auto& c : cases) {
    const Engine::BatteryReading reading = Engine::BatteryFromPowerInfo(c.state, c.percent);
    EXPECT_FLOAT_EQ(reading.level, c.level) << c.name;
    EXPECT_EQ(reading.status, c.status) << c.name;
  }
}

TEST(DeviceServices, TheDesktopsBatteryIsUnknownOrALevel) {
  const Engine::SdlDeviceInfo desktop;
  const float level = desktop.BatteryLevel();
  // The machine running the test may or may not have a battery, so either outcome passes, but
  // nothing in between such as -0.5.
  EXPECT_TRUE(level == -1 || (level >= 0 && level <= 1)) << level;
  EXPECT_FALSE(desktop.SupportsVibration());
}

// Interfaces as getifaddrs lists them, built by the test.
class Interfaces {
 public:
  // A negative family stands for an interface without an address and leaves ifa_addr null. The two
  // vectors grow together, so entry i always belongs with address i.
  Interfaces& Add(const char* name, unsigned flags, int family) {
    auto& entry = entries_.emplace_back();
    auto& address = addresses_.emplace_back();
    address.ss_family = static_cast<sa_family_t>(family);
    entry.ifa_name = const_cast<char*>(name);
    entry.ifa_flags = flags;
    entry.ifa_addr = family < 0 ? nullptr : reinterpret_cast<sockaddr*>(&address);
    return *this;
  }
  // Links the entries into the list just before use. Growing the vectors, or copying this object
  // into a Case, moves the storage, so pointers set earlier would refer to the old place; only
  // whether ifa_addr was null is carried over. The result is valid until the next Add or until
  // this object is copied over or destroyed.
  const ifaddrs* List() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      entries_[i].ifa_addr = entries_[i].ifa_addr ? reinterpret_cast<sockaddr*>(&addresses_[i]) : nullptr;
      entries_[i].ifa_next = i + 1 < entries_.size() ? &entries_[i + 1] : nullptr;
    }
    return entries_.empty() ? nullptr : entries_.data();
  }

 private:
  std::vector<ifaddrs> entries_;
  std::vector<sockaddr_storage> addresses_;
};

TEST(DeviceServices, ReachabilityNeedsANetworkBeyondTheLoopback) {
  // IFF_UP alone means the interface is switched on; IFF_RUNNING adds that it is operational. The
  // "cable out" case has the first without the second and must not count as reachable.
  constexpr unsigned kUp = IFF_UP | IFF_RUNNING;
  constexpr unsigned kLoop = IFF_UP | IFF_RUNNING | IFF_LOOPBACK;
  struct Case {
    const char* name;
    Interfaces interfaces;
    bool reachable;
  };
  // Only IPv4 and IPv6 addresses count, so the last case, with a link-layer entry and an entry
  // without an address, is unreachable although both are up and running.
  Case cases[] = {
      {"nothing", Interfaces(), false},
      {"loopback only", Interfaces().Add("lo", kLoop, AF_INET).Add("lo", kLoop, AF_INET6), false},
      {"wired, IPv4", Interfaces().Add("lo", kLoop, AF_INET).Add("eth0", kUp, AF_INET), true},
      {"wireless, IPv6 only", Interfaces().Add("wlan0", kUp, AF_INET6), true},
      {"cable out", Interfaces().Add("eth0", IFF_UP, AF_INET), false},
      {"switched off", Interfaces().Add("eth0", 0, AF_INET), false},
      {"up without an address", Interfaces().Add("eth0", kUp, AF_PACKET).Add("eth0", kUp, -1), false},
  };
  // The loop variable is not const because List() rewrites the pointers inside the case.
  for (auto& c : cases) EXPECT_EQ(Engine::HasNetworkBeyondLoopback(c.interfaces.List()), c.reachable) << c.name;
}

TEST(DeviceServices, TheDesktopNamesTheApplicationFromTheBuild) {
  const Engine::DesktopDeviceInfo desktop;
  EXPECT_FALSE(desktop.ApplicationVersion().empty());
  EXPECT_FALSE(desktop.ApplicationIdentifier().empty());
}

TEST(DeviceServices, InstalledApplicationsComeFromASetting) {
  // Commas and white space both separate names, and the gap between two commas yields no entry.
  const std::pair<const char*, std::vector<std::string>> lists[] = {
      {"", {}},
      {"com.example.a", {"com.example.a"}},
      {"com.example.a,com.example.b", {"com.example.a", "com.example.b"}},
      {" com.example.a ,, com.example.b\n", {"com.example.a", "com.example.b"}},
  };
  for (const auto& [text, packages] : lists) EXPECT_EQ(Engine::PackageList(text), packages) << text;

  ::unsetenv(Engine::kInstalledApplicationsVariable);
  // The variable is removed first, so a value set by whoever runs the tests cannot change this
  // answer.
  EXPECT_FALSE(Engine::DesktopDeviceInfo().IsApplicationInstalled("com.example.a"));
  ::setenv(Engine::kInstalledApplicationsVariable, "com.example.a com.example.b", 1);
  // The variable is read during construction: it is removed again right after this line, yet the
  // object still knows both packages.
  const Engine::DesktopDeviceInfo desktop;
  ::unsetenv(Engine::kInstalledApplicationsVariable);
  EXPECT_TRUE(desktop.IsApplicationInstalled("com.example.b"));
  EXPECT_FALSE(desktop.IsApplicationInstalled("com.example"));
}

}  // namespace
