/*
 * Picks the preferred sheet's guid and passes outside patches on to listeners.
 */
#include "framework/core/config/ConfigNode.h"

#include <algorithm>

namespace Halvorn::Config {

std::string GoogleSheetsCache::PreferredSheetGuid() const {
  const auto name = std::find(sheetsNames.begin(), sheetsNames.end(), preferredSheet);
  const auto position = static_cast<std::size_t>(name - sheetsNames.begin());
  // With three names and two guids, preferring the third gives an empty string.
  return name != sheetsNames.end() && position < sheetsGuids.size() ? sheetsGuids[position] : std::string();
}

void ConfigNode::NotifyUpdatedExternally() {
  OnContentExternallyUpdated();
  UpdatedExternally.Raise();
}

}  // namespace Halvorn::Config
