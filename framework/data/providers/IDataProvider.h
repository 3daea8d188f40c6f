#pragma once
// The storage side of one data container: it keeps the formatter's entries in a store, adds the
// profile prefix to every key, and reports each operation through its callback. The events serve
// providers that can see changes and conflicts made elsewhere; the preference-store provider
// never raises them.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "framework/data/config/DataSettings.h"
#include "framework/data/formatters/IFormatter.h"

namespace Halvorn::Data {

class IDataProvider;

class IConflictingDataProviders {
 public:
  virtual ~IConflictingDataProviders() = default;
  virtual std::shared_ptr<IDataProvider> CurrentDataProvider() const = 0;
  virtual std::shared_ptr<IDataProvider> AlternativeDataProvider() const = 0;
};

class IDataProvider : public Engine::EventSource<IDataProvider> {
 public:
  using Callback = std::function<void(bool)>;
  using ProfileEmptyCallback = std::function<void(bool success, bool isEmpty)>;
  using Action = std::function<void()>;
  using ConflictMap = std::map<std::string, std::shared_ptr<IConflictingDataProviders>, std::less<>>;

  virtual ~IDataProvider() = default;

  Engine::Event<IDataProvider> DataUpdated;
  Engine::Event<IDataProvider, const std::string&> PropertyDataUpdated;
  Engine::Event<IDataProvider> WillCheckDataConflict;
  Engine::Event<IDataProvider> DataConflictChecked;
  Engine::Event<IDataProvider, const ConflictMap&, const Action&, const Action&, const Action&> DataUpdateConflict;
  Engine::Event<IDataProvider, bool, const std::string&> DataConflictResolutionFinished;

  virtual bool IsInitialized() const = 0;
  virtual bool IsAvailable() const = 0;
  // Why the store under this provider could not be read whole; empty when it could. What the
  // provider loads is then only part of what is stored, and must not be saved over it.
  virtual std::string ReadFailure() const { return {}; }

  virtual std::shared_ptr<IFormatter> FormatterObject() const = 0;
  // False, with an error, when the formatter is not of the kind this provider works with.
  virtual bool SetFormatterObject(std::shared_ptr<IFormatter> formatter) = 0;
  virtual const std::string& DataIdentifier() const = 0;
  virtual void SetDataIdentifier(std::string identifier) = 0;
  virtual const std::string& ProfileIdentifier() const = 0;
  virtual void SetProfileIdentifier(std::string identifier) = 0;
  virtual Data::SerializationFormat SerializationFormat() const = 0;
  virtual void SetSerializationFormat(Data::SerializationFormat format) = 0;

  virtual void Initialize(Callback callback) = 0;
  virtual void Initialize(bool readOnly, Callback callback) = 0;
  virtual void Deinitialize() = 0;

  virtual void IsProfileEmpty(std::string_view profileIdentifier, ProfileEmptyCallback callback) = 0;
  virtual void DeleteProfileData(std::string_view profileIdentifier, Callback callback) = 0;

  virtual void LoadAll() = 0;
  virtual void Load(std::string_view key) = 0;

  virtual void CanSave(Callback callback) = 0;
  virtual void SaveAll(Callback callback) = 0;
  virtual void SaveProperties(const std::vector<std::string>& keys, Callback callback) = 0;
  virtual void SaveProperty(std::string_view key, Callback callback) = 0;
  virtual void DeleteAll(Callback callback) = 0;
};

}  // namespace Halvorn::Data
