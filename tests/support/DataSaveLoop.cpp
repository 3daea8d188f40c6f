// Saves a data container into the store in the given folder, one generation after another, until
// it is killed. After each save that reported success it writes the generation number as a line
// to standard output, so the parent knows what must have survived.

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/prefs/Preferences.h"
#include "framework/core/SmartProperty.h"
#include "framework/data/DataTypes.h"
#include "framework/data/config/DataConfigNode.h"
#include "framework/data/containers/DataContainerUtility.h"

int main(int argc, char** argv) {
  using namespace Halvorn::Data;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  RegisterDataTypes();
  Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(argv[1]));
  Configuration::DataConfigNode node;
  const auto& configuration = *node.dataContainers.front();
  auto container =
      DataContainerUtility::CreateForStack(configuration, *configuration.CurrentDataContainerDefinition(), "");
  container->Initialize(false, [](bool) {});
  PropertyDataMap loaded;
  if (!container->TryLoadAll(loaded, nullptr)) return 3;
  auto record = std::make_shared<PropertyData>();
  record->SetKey("generation");
  record->SetLoadingDataContainerKey(configuration.key);
  auto generation = std::make_shared<Halvorn::SmartProperty<std::int32_t>>(0);
  record->SetProperty(generation);
  auto filler = std::make_shared<PropertyData>();
  filler->SetKey("filler");
  filler->SetLoadingDataContainerKey(configuration.key);
  auto text = std::make_shared<Halvorn::SmartProperty<std::string>>();
  filler->SetProperty(text);
  for (std::int32_t next = 1;; ++next) {
    generation->SetValue(next);
    // Long enough to span several store entries, and a different length each time.
    text->SetValue(std::string(300000 + (next % 7) * 50000, static_cast<char>('a' + next % 26)));
    bool saved = false;
    container->SaveAll({{"generation", record}, {"filler", filler}}, true,
                       [&](bool ok, const std::string&) { saved = ok; });
    if (!saved) return 1;
    const std::string line = std::to_string(next) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
  }
}
