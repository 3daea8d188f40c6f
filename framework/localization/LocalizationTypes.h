#pragma once
// Registers the localization types with the type registry: the configuration section and its
// records, the service, and the scene components. Call after the service interfaces are
// registered; safe to call more than once.

namespace Halvorn::Localization {

void RegisterLocalizationTypes();

}  // namespace Halvorn::Localization
