/*
 * Connects a container to its storage provider and turns property data into text and back.
 * SetupProvider must succeed first: it creates the provider and formatter from their configured
 * type names, and the remaining operations forward to that provider or answer with failure when
 * there is none. Serialize and TryDeserialize pick JSON or binary by Format() and turn errors into
 * a callback or a return value. Conflicts raised by the provider are translated from providers
 * into containers before listeners see them.
 */
#include "framework/data/containers/DataContainer.h"

#include <stdexcept>

#include "engine/core/TypeRegistry.h"
#include "framework/data/containers/DataContainerDump.h"
#include "framework/data/serialization/BinarySerializer.h"
#include "framework/data/serialization/PropertyDataJson.h"

namespace Halvorn::Data {

using Serialization::BinarySerializer;
using Serialization::PropertyDataJson;

// Each Connect method attaches straight to the provider's event. Before SetupProvider succeeds
// there is nothing to attach to: the handler is dropped and an empty connection returned, so
// connect after setup.
Engine::Connection DataContainer::ConnectDataUpdated(std::function<void()> handler) {
  return provider_ ? provider_->DataUpdated.Connect(std::move(handler)) : Engine::Connection();
}
Engine::Connection DataContainer::ConnectPropertyDataUpdated(std::function<void(const std::string&)> handler) {
  return provider_ ? provider_->PropertyDataUpdated.Connect(std::move(handler)) : Engine::Connection();
}
Engine::Connection DataContainer::ConnectWillCheckDataConflict(std::function<void()> handler) {
  return provider_ ? provider_->WillCheckDataConflict.Connect(std::move(handler)) : Engine::Connection();
}
Engine::Connection DataContainer::ConnectDataConflictChecked(std::function<void()> handler) {
  return provider_ ? provider_->DataConflictChecked.Connect(std::move(handler)) : Engine::Connection();
}
Engine::Connection DataContainer::ConnectDataConflictResolutionFinished(
    std::function<void(bool, const std::string&)> handler) {
  return provider_ ? provider_->DataConflictResolutionFinished.Connect(std::move(handler)) : Engine::Connection();
}

bool DataContainer::SetupProvider(std::string_view uniqueDataIdentifier, std::string_view profileIdentifier,
                                  const Configuration::DataContainerDefinition* definition) {
  if (!definition) {
    Log::Error("Value cannot be null. (Parameter 'dataContainerDefinition')");
    return false;
  }
  // Former names count here, so a configuration written before a type was renamed still finds its
  // provider.
  const Engine::TypeInfo* type = Engine::Types::FindIncludingFormerNames(definition->providerTypeName);
  std::shared_ptr<IDataProvider> provider;
  // An unknown name, a type that is not a provider and one that cannot be created all leave the
  // pointer null and end in the same error below.
  if (type && type->IsAssignableTo(Engine::Types::Of<IDataProvider>()) && type->CanCreate())
    provider = Engine::Types::Create<IDataProvider>(*type);
  if (!provider) {
    Log::ErrorFormat(
        "Could not load provider type '{0}'. Check configuration of Data Containers in Data Config to fix "
        "the issue.",
        definition->providerTypeName);
    return false;
  }
  provider->SetDataIdentifier(std::string(uniqueDataIdentifier));
  // With profile support off the provider gets an empty profile identifier whatever the current
  // profile is, so switching profiles does not change what it is told.
  provider->SetProfileIdentifier(definition->enableProfileSupport ? std::string(profileIdentifier) : std::string());
  return SetupProvider(std::move(provider), definition->formatterTypeName, definition->serializationFormat);
}

// Everything that can fail comes before provider_ is assigned, so a failed call leaves the
// container with the provider it had, or with none.
bool DataContainer::SetupProvider(std::shared_ptr<IDataProvider> providerInstance, std::string_view formatterTypeName,
                                  SerializationFormat serializationFormat) {
  if (formatterTypeName.empty()) {
    Log::Error("Value cannot be null. (Parameter 'formatterTypeName')");
    return false;
  }
  if (!providerInstance) return false;
  const Engine::TypeInfo* type = Engine::Types::FindIncludingFormerNames(formatterTypeName);
  std::shared_ptr<IFormatter> formatter;
  if (type && type->IsAssignableTo(Engine::Types::Of<IFormatter>()) && type->CanCreate())
    formatter = Engine::Types::Create<IFormatter>(*type);
  if (!formatter) {
    Log::ErrorFormat("Invalid formatter type '{0}'.", std::string(formatterTypeName));
    return false;
  }
  providerInstance->SetSerializationFormat(serializationFormat);
  // The provider may turn down a formatter that passed the checks above, for instance one of a
  // kind it does not work with; that ends the setup without a message from here.
  if (!providerInstance->SetFormatterObject(formatter)) return false;
  provider_ = std::move(providerInstance);
  formatterTypeName_ = std::string(formatterTypeName);
  // The handler holds a plain pointer to this container, so the provider must not raise the event
  // after the container is gone.
  conflictConnection_ = provider_->DataUpdateConflict.Connect(
      [this](const IDataProvider::ConflictMap& conflicts, const Action& useCurrent, const Action& useAlternative,
             const Action& resolutionFailed) {
        OnProviderConflict(conflicts, useCurrent, useAlternative, resolutionFailed);
      });
  return true;
}

void DataContainer::Initialize(bool readOnly, Callback callback) {
  if (!provider_) return Answer(callback, false);
  provider_->Initialize(readOnly, std::move(callback));
}

void DataContainer::Deinitialize() {
  if (provider_) provider_->Deinitialize();
}

// Without a provider both flags are false. The callback may be empty, so it is tested before the
// call.
void DataContainer::IsProfileEmpty(std::string_view profileIdentifier, IDataProvider::ProfileEmptyCallback callback) {
  if (provider_)
    provider_->IsProfileEmpty(profileIdentifier, std::move(callback));
  else if (callback)
    callback(false, false);
}

void DataContainer::ClearProfileData(std::string_view profileIdentifier, Callback callback) {
  if (!provider_) return Answer(callback, false);
  provider_->DeleteProfileData(profileIdentifier, std::move(callback));
}

void DataContainer::CanSave(Callback callback) {
  if (!provider_) return Answer(callback, false);
  provider_->CanSave(std::move(callback));
}

void DataContainer::DeleteAll(Callback callback) {
  if (!provider_) return Answer(callback, false);
  // The callback is captured by copy because the answer may come after this method returns; the
  // container itself must live until then. Once everything is deleted no unreadable data is left,
  // so the flag is cleared before the caller is told and its callback can already start operations
  // that were refused. A failed deletion keeps the flag.
  provider_->DeleteAll([this, callback](bool ok) {
    if (ok) hasUnreadableData_ = false;
    Answer(callback, ok);
  });
}

// True means the caller must stop: the refusal has been logged with the name of the operation.
// False means it may go on.
bool DataContainer::RefuseWhileUnreadable(std::string_view operation) const {
  if (!hasUnreadableData_) return false;
  Log::ErrorFormat("{0} {1}: {2}", std::string(ClassName()), std::string(operation), std::string(UnreadableDataError));
  return true;
}

template <class Object>
void DataContainer::Serialize(const Object& object, bool forceSynchronousSerialization, TextCallback callback) {
  // Thrown outside the try, so a missing callback reaches the caller as an exception; there would
  // be no other way to report it.
  if (!callback) throw std::invalid_argument("Value cannot be null. (Parameter 'callback')");
  try {
    switch (Format()) {
      case SerializationFormat::Json:
        // JSON is written on the calling thread in any case. The warning appears only when a
        // thread was configured and the caller did not force synchronous work, so the default
        // "Internal" container, which is JSON with the thread option off, stays quiet.
        if (serializeOnThread_ && !forceSynchronousSerialization)
          Log::Warning("Serialization on thread is not supported by JSON serializer.");
        callback(true, PropertyDataJson::Serialize(object));
        return;
      case SerializationFormat::Binary:
        // Only a container set to serialize on a thread, called without force, goes on to the
        // asynchronous path; the other three combinations finish before this method returns.
        if (!serializeOnThread_ || forceSynchronousSerialization) {
          callback(true, BinarySerializer::SerializeToString(object));
          return;
        }
        // The lambda owns a copy of the callback and does not use the container. The error is
        // logged before it is moved into the callback, since it may be empty afterwards.
        BinarySerializer::SerializeToStringAsync(object,
                                                 [callback](std::optional<std::string> text, std::string error) {
                                                   if (text) return callback(true, std::move(*text));
                                                   Log::Error(error);
                                                   callback(false, std::move(error));
                                                 });
        return;
    }
    // Reached only when Format() matches neither case, as both of them return. The catch below
    // turns it into a failed callback.
    throw std::out_of_range(
        "Specified argument was out of the range of valid values. (Parameter 'SerializationFormat')");
  } catch (const std::exception& exception) {
    Log::Error(std::string(exception.what()));
    callback(false, exception.what());
  }
}

void DataContainer::TrySerialize(const PropertyDataMap& propertiesData, bool force, TextCallback callback) {
  Serialize(propertiesData, force, std::move(callback));
}

void DataContainer::TrySerialize(const PropertyData& propertyData, bool force, TextCallback callback) {
  Serialize(propertyData, force, std::move(callback));
}

template <class T>
bool DataContainer::TryDeserialize(std::string_view serializedData, T& deserializedObject,
                                   const DeserializationExceptionHandler& handler) {
  // Reset first, and assigned only once parsing has succeeded, so after a false result the caller
  // holds a default value and never half-read data.
  deserializedObject = T{};
  // Empty text means there is nothing to read; it gives false without calling the handler or
  // writing a dump.
  if (serializedData.empty()) return false;
  try {
    switch (Format()) {
      case SerializationFormat::Json:
        deserializedObject = PropertyDataJson::Deserialize<T>(serializedData);
        return true;
      case SerializationFormat::Binary:
        deserializedObject = BinarySerializer::DeserializeString<T>(serializedData);
        return true;
    }
    throw std::out_of_range(
        "Specified argument was out of the range of valid values. (Parameter 'SerializationFormat')");
  } catch (const std::exception& exception) {
    std::string error = exception.what();
    // Copies the class name, error and text, so a handler may keep the function and call it after
    // the container or the text behind the view is gone. Calling it with false writes no dump.
    auto signal = [className = std::string(ClassName()), error, text = std::string(serializedData)](bool signalError) {
      if (signalError) DumpUnreadableData(className, error, text);
    };
    // A handler decides for itself whether the data is dumped; without one the dump is made at
    // once.
    if (handler)
      handler(error, std::move(signal));
    else
      signal(true);
  }
  return false;
}

// The template body lives in this source file, so other sources can link only against the types
// instantiated here. Reading another type needs another line.
template bool DataContainer::TryDeserialize(std::string_view, PropertyDataMap&, const DeserializationExceptionHandler&);
template bool DataContainer::TryDeserialize(std::string_view, PropertyDataPtr&, const DeserializationExceptionHandler&);

void DataContainer::OnProviderConflict(const IDataProvider::ConflictMap& conflicts, const Action& useCurrent,
                                       const Action& useAlternative, const Action& resolutionFailed) {
  // Without a listener no copies are made and none of the three actions is called from here.
  if (DataConflict.Empty()) return;
  ConflictMap mapped;
  for (const auto& [key, providers] : conflicts) {
    if (!providers) continue;
    ConflictingDataContainers entry;
    auto current = providers->CurrentDataProvider();
    // A conflict about this container's own provider hands out the container itself; any other
    // provider is wrapped in a read-only copy. Locking the weak pointer gives null when no shared
    // pointer owns the container, where shared_from_this would throw.
    if (current == provider_)
      entry.CurrentDataContainer = weak_from_this().lock();
    else
      entry.CurrentDataContainer = CreateReadOnlyCopy(current);
    entry.AlternativeDataContainer = CreateReadOnlyCopy(providers->AlternativeDataProvider());
    mapped.emplace(key, std::move(entry));
  }
  // The provider's actions are passed on untouched, so a listener's choice goes directly back to
  // the provider.
  DataConflict.Raise(mapped, useCurrent, useAlternative, resolutionFailed);
}

}  // namespace Halvorn::Data
