#pragma once
// The small notification interfaces through which the configuration reaches the objects it handed
// out. Objects take part by registering them with Implements<>().

namespace Halvorn::Config {

// Asked before a configuration patch is written into the object.
class IExternalUpdateController {
 public:
  virtual ~IExternalUpdateController() = default;
  virtual bool WantsExternalUpdates() const = 0;
};

// Told after a configuration patch was written into the object.
class IExternalUpdateNotifier {
 public:
  virtual ~IExternalUpdateNotifier() = default;
  virtual void NotifyUpdatedExternally() = 0;
};

// Told when the tree it was read from changed, for an object read from the whole configuration.
class IPropertyTreeUpdateWatcher {
 public:
  virtual ~IPropertyTreeUpdateWatcher() = default;
  virtual void OwnerPropertyTreeUpdated() = 0;
};

class IContainerUpdateWatcher {
 public:
  virtual ~IContainerUpdateWatcher() = default;
  virtual void OwnerContainerUpdated() = 0;
};

// A node whose stored form has versions: brings an older one up to date; true when it changed.
class IVersionedConfigNode {
 public:
  virtual ~IVersionedConfigNode() = default;
  virtual bool UpgradeVersion() = 0;
};

}  // namespace Halvorn::Config
