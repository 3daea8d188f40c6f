#pragma once
// The base of every typed configuration section: a registered class (register it with
// Base<ConfigNode>() and its own fields) that Config maps from the section under its Key. A node
// handed out stays the same object across configuration patches: they are written into it, then
// OnContentExternallyUpdated() runs and UpdatedExternally is raised. Main thread only.
//
// Its own fields serve editing tools and are never read from or written to the configuration.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/config/ConfigNodeInterfaces.h"
#include "framework/core/json/JsonSerializationAttributes.h"

namespace Halvorn::Config {

// Where an editing tool imported the node from.
struct GoogleSheetsCache {
  std::string url;
  std::vector<std::string> sheetsNames;
  std::vector<std::string> sheetsGuids;
  std::string preferredSheet;

  // The guid at the position of the first name equal to preferredSheet; empty when none.
  std::string PreferredSheetGuid() const;
};

class ConfigNode : public IDeserializationCallback, public IExternalUpdateController, public IExternalUpdateNotifier {
 public:
  ~ConfigNode() override = default;

  bool useThisConfig = true;
  bool isUpToDateWithConfig = true;
  std::string cachedValue;
  GoogleSheetsCache googleSheetsCache;

  // Raised after the node's content was patched from outside.
  Engine::Event<ConfigNode> UpdatedExternally;

  // Runs OnContentExternallyUpdated(), then raises UpdatedExternally.
  void NotifyUpdatedExternally() override;

  // The key of this node's section in the configuration tree.
  virtual std::string Key() const = 0;
  virtual bool SupportsCache() const { return true; }
  virtual bool SupportsGoogleSheets() const { return false; }
  virtual void OnWillSerialize() {}
  // Called by the object mapping once the fields were filled.
  void OnDeserialization(const void* /*sender*/) override {}
  virtual bool IsValid() const { return true; }
  virtual bool Validate() { return false; }
  bool WantsExternalUpdates() const override { return true; }

 protected:
  virtual void OnContentExternallyUpdated() {}
};

}  // namespace Halvorn::Config
