/*
 * Maps lifetime revenue to a small integer and sends it to the attribution SDK while the
 * installation is still new. Create picks the reporter from the packaged switches, and its
 * constructor reads or records the first start's date, which every later update is checked
 * against. A reporter that is switched off, or has no readable date, sends nothing.
 */
#include "publisher/attribution/ConversionReporter.h"

#include <array>
#include <string>
#include <utility>

#include "engine/core/TypeText.h"
#include "engine/math/Rounding.h"
#include "engine/prefs/Preferences.h"
#include "engine/time/Time.h"
#include "framework/core/logging/Log.h"
#include "publisher/config/Switches.h"
#include "publisher/native/AttributionNative.h"

namespace Tarnwick::HyperCasual {
namespace {

std::unique_ptr<ConversionReporter> instance;

int Nearest(double x) { return static_cast<int>(Engine::RoundHalfToEven(x)); }

// The first start's date as stored, or now, stored, when nothing is.
std::optional<Engine::DateTime> ReadOrStoreFirstStartDate() {
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  const char* key = ConversionReporter::FirstStartDateKey;
  if (store.HasKey(key)) {
    const std::string text = store.GetString(key);
    long long code = 0;
    // A text that does not parse is left in place and not replaced by today, which would open a
    // new reporting period for an old installation.
    if (Engine::TypeText::Parse(text, code)) return Engine::DateTime::FromBinary(code);
    Halvorn::Log::Error(std::string("ConversionReporter :: the stored ") + key + " \"" + text +
                        "\" is no date; no conversion value is reported");
    return std::nullopt;
  }
  const Engine::DateTime now = Engine::Time::UtcNow();
  store.SetString(key, std::to_string(now.ToBinary()));
  // A failed save is only logged: the date still serves this run.
  if (!store.Save()) Halvorn::Log::Error(std::string("ConversionReporter :: ") + key + " could not be saved");
  return now;
}

}  // namespace

// Steps of 0.01 up to 0.1, of 0.02 up to 0.9, then of 0.1: 0.05 gives 5, 0.5 gives 19 + 11 = 30,
// and 1.5 gives 5 + 51 = 56. From 1.95 on the value stays at 61.
int ConversionValueOf(double r) {
  if (r < 0) return 0;
  if (r <= 0.1) return Nearest(r * 100);
  if (r <= 0.9) return Nearest((r - 0.12) * 50) + 11;
  if (r < 1.95) return Nearest((r - 1) * 10) + 51;
  return 61;
}

int MidCoreConversionValueOf(float r) {
  if (r < 0.0f) return 0;
  if (r <= 0.1f) return Nearest(r * 100.0f);
  if (r <= 1.0f) return Nearest((r - 0.2f) * 10.0f) + 11;
  // Upper bounds of the fixed bands, from the value 19 on.
  static constexpr std::array<float, 12> bounds = {1.15f, 1.5f, 1.85f, 2.5f, 4.0f,  6.0f,
                                                   8.5f,  15.f, 25.f,  40.f, 62.5f, 87.5f};
  // The first bound not below the revenue decides: 3.0 passes four bounds and stops at 4.0, index
  // 4, so the value is 23. Bounds must stay ascending.
  for (std::size_t i = 0; i < bounds.size(); ++i)
    if (r <= bounds[i]) return 19 + static_cast<int>(i);
  return 31;
}

ConversionReporter& ConversionReporter::Create() {
  std::unique_ptr<ConversionReporter> made(SwitchIsOn(Switches::MidCore) ? new MidCoreConversionReporter()
                                                                         : new ConversionReporter());
  instance = std::move(made);
  return *instance;
}

ConversionReporter* ConversionReporter::Instance() { return instance.get(); }

void ConversionReporter::ResetForTests() { instance.reset(); }

ConversionReporter::ConversionReporter() : enabled_(!SwitchIsOn(Switches::UseAttributionSkAdNetwork)) {
  // When the reporter is off, the store is neither read nor written, so no first start is
  // recorded.
  if (enabled_) firstStartDate_ = ReadOrStoreFirstStartDate();
}

void ConversionReporter::UpdateConversionValue(float lifetimeRevenue) {
  if (!enabled_ || !firstStartDate_) return;
  // Compares calendar dates, not elapsed time: a first start at 23:50 UTC leaves ten minutes of
  // reporting.
  if (Engine::Time::UtcNow().Date() != firstStartDate_->Date()) return;
  Bridge::AttributionNative::UpdateConversionValue(ConversionValueOf(lifetimeRevenue));
}

void MidCoreConversionReporter::UpdateConversionValue(float lifetimeRevenue) {
  const std::optional<Engine::DateTime> first = FirstStartDate();
  if (!Enabled() || !first) return;
  // Elapsed time counts here, so the period may run past midnight.
  if (Engine::TotalSeconds(Engine::Time::UtcNow() - *first) > ReportingHours * 3600) return;
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  store.SetFloat(LifetimeRevenueKey, lifetimeRevenue);
  Bridge::AttributionNative::UpdateConversionValue(MidCoreConversionValueOf(store.GetFloat(LifetimeRevenueKey)));
}

}  // namespace Tarnwick::HyperCasual
