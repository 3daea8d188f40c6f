#pragma once
// Registers the consent service, its configuration nodes, storages, views and the platform's
// advertising-identifier source with the type registry; called once at start-up, after the
// framework core's types.

namespace Halvorn::Privacy {

void RegisterPrivacyTypes();

}  // namespace Halvorn::Privacy
