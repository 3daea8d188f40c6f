/*
 * Decides whether a text setting counts as on. The overload for a setting fetches the text by key
 * from the source the setting names and passes it to the overload for a rule, which picks the
 * matching comparison.
 */
#include "publisher/config/Switches.h"

#include <string>

#include "publisher/config/SettingText.h"
#include "publisher/devid/DEVID.h"

namespace Tarnwick::HyperCasual {

bool IsExactlyTrue(std::string_view text) { return text == "TRUE"; }

bool IsTrueInAnyCase(std::string_view text) { return EqualsIgnoringCase(text, "true"); }

bool IsFalseInAnyCase(std::string_view text) { return EqualsIgnoringCase(text, "false"); }

bool SwitchIsOn(SwitchRule rule, std::string_view text) {
  switch (rule) {
    case SwitchRule::ExactlyTrue:
      return IsExactlyTrue(text);
    case SwitchRule::TrueInAnyCase:
      return IsTrueInAnyCase(text);
    case SwitchRule::UnlessFalseInAnyCase:
      return !IsFalseInAnyCase(text);
  }
  // Reached only with a value outside the enumerators above, which then reads as off.
  return false;
}

bool SwitchIsOn(const SwitchSetting& setting) {
  const std::string text = setting.source == SwitchSource::Packaged ? DEVID::GetLocalParameter(setting.key)
                                                                    : DEVID::GetParameter(setting.key);
  return SwitchIsOn(setting.rule, text);
}

}  // namespace Tarnwick::HyperCasual
