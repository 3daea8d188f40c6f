#pragma once
// Turns the lifetime ad revenue of the first day into the attribution SDK's conversion value.
// The start records the first start's UTC date-time once, as "HC_FIRST_START_DATE" (the date's
// 64-bit binary code as decimal text: ticks with the UTC flag in bit 62); a stored text that does
// not read leaves the date unset (and reported) and is kept. The reporter is off when the packaged
// "HC_USE_AF_SKADNETWORK" is "TRUE" in any case.
//
// The default reporter sends a value while today's UTC date is the first start's; the mid-core
// one (chosen by the packaged "HC_MidCore" "TRUE" in any case) within 24 hours of the first start,
// from the revenue it keeps as "HC_CR_LifeTimeRevenue". Values are the revenue's band, rounded to
// the nearest integer with halves to even. The impression tracker feeds Instance(). Main thread.

#include <memory>
#include <optional>

#include "engine/time/DateTime.h"

namespace Tarnwick::HyperCasual {

class ConversionReporter {
 public:
  static constexpr const char* FirstStartDateKey = "HC_FIRST_START_DATE";

  // Makes the reporter the packaged configuration chooses, started, and makes it Instance in
  // place of the one before.
  static ConversionReporter& Create();
  // The reporter made last, or null before the first.
  static ConversionReporter* Instance();
  static void ResetForTests();

  virtual ~ConversionReporter() = default;
  ConversionReporter(const ConversionReporter&) = delete;
  ConversionReporter& operator=(const ConversionReporter&) = delete;

  // The installation's lifetime ad revenue, after every tracked impression.
  virtual void UpdateConversionValue(float lifetimeRevenue);

  bool Enabled() const { return enabled_; }
  std::optional<Engine::DateTime> FirstStartDate() const { return firstStartDate_; }

 protected:
  ConversionReporter();

 private:
  bool enabled_;
  std::optional<Engine::DateTime> firstStartDate_;
};

class MidCoreConversionReporter final : public ConversionReporter {
 public:
  static constexpr const char* LifetimeRevenueKey = "HC_CR_LifeTimeRevenue";
  static constexpr double ReportingHours = 24;

  void UpdateConversionValue(float lifetimeRevenue) override;

 private:
  friend class ConversionReporter;
  MidCoreConversionReporter() = default;
};

// The conversion value of a lifetime revenue: 0 to 61 for the default reporter, 0 to 31 for the
// mid-core one (whose bands compare 32-bit floats).
int ConversionValueOf(double lifetimeRevenue);
int MidCoreConversionValueOf(float lifetimeRevenue);

}  // namespace Tarnwick::HyperCasual
