#include "framework/data/containers/StringSerializedDataContainer.h"

namespace Halvorn::Data {

bool StringSerializedDataContainer::SetupProvider(std::shared_ptr<IDataProvider> providerInstance,
                                                  std::string_view formatterTypeName,
                                                  SerializationFormat serializationFormat) {
  if (!DataContainer::SetupProvider(std::move(providerInstance), formatterTypeName, serializationFormat)) return false;
  formatter_ = dynamic_cast<IStringContainerFormatter*>(Provider()->FormatterObject().get());
  if (formatter_) return true;
  Log::ErrorFormat("Invalid Formatter type '{0}'. Possible invalid config manipulation.",
                   std::string(formatterTypeName));
  return false;
}

bool StringSerializedDataContainer::LoadCache(const DeserializationExceptionHandler& handler) {
  if (!formatter_) return false;
  Provider()->LoadAll();
  const std::string text = formatter_->PullData();
  PropertyDataMap loaded;
  if (!text.empty() && !TryDeserialize(text, loaded, handler)) {
    cache_.reset();
    MarkUnreadable(true);
    return false;
  }
  cache_ = std::make_shared<PropertyDataMap>(std::move(loaded));
  MarkUnreadable(false);
  return true;
}

bool StringSerializedDataContainer::EnsureCache() {
  // An empty cache is what the container holds (or was last asked to hold), not a reason to read
  // the store again: that would bring back what a save still in flight is replacing.
  if (cache_) return true;
  return LoadCache(nullptr);
}

bool StringSerializedDataContainer::TryLoadAll(PropertyDataMap& propertiesData,
                                               const DeserializationExceptionHandler& handler) {
  const bool loaded = LoadCache(handler);
  propertiesData = loaded ? *cache_ : PropertyDataMap{};
  return loaded;
}

bool StringSerializedDataContainer::TryLoad(std::string_view key, PropertyDataPtr& propertyData) {
  propertyData.reset();
  if (!EnsureCache()) return false;
  auto it = cache_->find(key);
  if (it == cache_->end()) return false;
  propertyData = it->second;
  return true;
}

void StringSerializedDataContainer::Store(const PropertyDataMap& snapshot, bool force,
                                          std::function<void(bool, const std::string&)> done,
                                          std::string_view serializeError) {
  const std::uint64_t generation = NextGeneration();
  TrySerialize(snapshot, force,
               [this, alive = AliveToken(), generation, done = std::move(done),
                serializeError = std::string(serializeError)](bool ok, std::string textOrError) {
                 if (alive.expired()) return done(false, std::string(ContainerGoneError));
                 if (!ok) {
                   Log::Error(serializeError);
                   return done(false, textOrError);
                 }
                 // A newer request already stored the container as it was later on: every request
                 // serializes the whole cache as it stands when it is made, so the newer text holds
                 // all that this one held, at values no older.
                 if (generation < storedGeneration_) return done(true, "");
                 storedGeneration_ = generation;
                 formatter_->PushData(textOrError, Provider()->DataIdentifier());
                 Provider()->SaveAll([done](bool saved) { done(saved, saved ? "" : std::string(ProviderSaveError)); });
               });
}

void StringSerializedDataContainer::SaveAll(PropertyDataMap propertiesData, bool force, SaveCallback callback) {
  auto answer = [callback](bool ok, const std::string& error) {
    if (callback) callback(ok, error);
  };
  if (!formatter_) return answer(false, std::string(ProviderSaveError));
  if (RefuseWhileUnreadable("SaveAll")) return answer(false, std::string(UnreadableDataError));
  // Taken at once, not when the text is stored, so that a partial save made while this one is
  // still being serialized builds on these properties rather than on older ones.
  cache_ = std::make_shared<PropertyDataMap>(std::move(propertiesData));
  Store(*cache_, force, answer, "Unable to serialize data.");
}

void StringSerializedDataContainer::SaveProperties(PropertyDataMap propertiesData, bool force, SaveCallback callback) {
  auto answer = [callback](bool ok, const std::string& error) {
    if (callback) callback(ok, error);
  };
  if (!formatter_) return answer(false, std::string(ProviderSaveError));
  if (RefuseWhileUnreadable("SaveProperties") || !EnsureCache()) return answer(false, std::string(UnreadableDataError));
  for (auto& [key, record] : propertiesData) cache_->insert_or_assign(key, record);
  Store(*cache_, force, answer, "Unable to serialize data.");
}

void StringSerializedDataContainer::SaveProperty(PropertyDataPtr propertyData, bool force,
                                                 PropertySaveCallback callback) {
  auto answer = [callback, propertyData](bool ok, const std::string& error) {
    if (callback) callback(propertyData, ok, error);
  };
  if (!formatter_ || !propertyData) return answer(false, std::string(ProviderSaveError));
  if (RefuseWhileUnreadable("SaveProperty") || !EnsureCache()) return answer(false, std::string(UnreadableDataError));
  cache_->insert_or_assign(propertyData->Key(), propertyData);
  Store(*cache_, force, answer, "Unable to serialize data.");
}

void StringSerializedDataContainer::DeleteProperty(std::string_view key, bool force, Callback callback) {
  if (!formatter_ || RefuseWhileUnreadable("DeleteProperty") || !EnsureCache()) return Answer(callback, false);
  auto it = cache_->find(key);
  if (it == cache_->end()) return Answer(callback, false);
  cache_->erase(it);
  Store(
      *cache_, force, [callback](bool ok, const std::string&) { Answer(callback, ok); },
      "StringSerializedDataContainer DeleteProperty Unable to serialize data.");
}

void StringSerializedDataContainer::DeleteProperties(const std::vector<std::string>& keys, bool force,
                                                     Callback callback) {
  if (!formatter_ || RefuseWhileUnreadable("DeleteProperties") || !EnsureCache()) return Answer(callback, false);
  for (const auto& key : keys)
    if (!cache_->count(key)) return Answer(callback, false);
  for (const auto& key : keys) cache_->erase(key);
  Store(
      *cache_, force, [callback](bool ok, const std::string&) { Answer(callback, ok); },
      "StringSerializedDataContainer DeleteProperties Unable to serialize data.");
}

void StringSerializedDataContainer::DeleteAll(Callback callback) {
  // Saves still in flight were asked for before the clear and must not bring the data back.
  storedGeneration_ = NextGeneration();
  cache_.reset();
  DataContainer::DeleteAll(std::move(callback));
}

}  // namespace Halvorn::Data
