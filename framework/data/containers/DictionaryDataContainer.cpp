#include "framework/data/containers/DictionaryDataContainer.h"

#include <algorithm>

namespace Halvorn::Data {

struct DictionaryDataContainer::Walk {
  PropertyDataMap items;
  PropertyDataMap::const_iterator next;
  bool force = false;
  StringMap texts;
  WalkDone done;
  std::weak_ptr<void> alive;
  bool inLoop = false;
  bool completedInLoop = false;
  bool finished = false;
};

bool DictionaryDataContainer::SetupProvider(std::shared_ptr<IDataProvider> providerInstance,
                                            std::string_view formatterTypeName,
                                            SerializationFormat serializationFormat) {
  if (!DataContainer::SetupProvider(std::move(providerInstance), formatterTypeName, serializationFormat)) return false;
  containerFormatter_ = dynamic_cast<IDictionaryContainerFormatter*>(Provider()->FormatterObject().get());
  if (containerFormatter_) return true;
  Log::ErrorFormat(
      "Invalid Formatter type '{0}'. Formatter is required to implement IDictionaryFormatter interface. "
      "Possible invalid remote config manipulation.",
      std::string(formatterTypeName));
  return false;
}

bool DictionaryDataContainer::TryLoadAll(PropertyDataMap& propertiesData,
                                         const DeserializationExceptionHandler& handler) {
  propertiesData.clear();
  if (!containerFormatter_) return false;
  Provider()->LoadAll();
  bool all = true;
  bool unreadable = false;
  for (const auto& [key, text] : containerFormatter_->PullAllData()) {
    PropertyDataPtr record;
    const bool loaded = TryDeserialize(text, record, handler);
    all = all && loaded;
    unreadable = unreadable || (!loaded && !text.empty());
    propertiesData.insert_or_assign(key, loaded ? record : nullptr);
  }
  MarkUnreadable(unreadable);
  storedDataRead_ = true;
  return all;
}

bool DictionaryDataContainer::TryLoad(std::string_view key, PropertyDataPtr& propertyData) {
  propertyData.reset();
  if (!containerFormatter_) return false;
  Provider()->Load(key);
  const std::string* text = containerFormatter_->PullData(key);
  return text && TryDeserialize(*text, propertyData, nullptr);
}

void DictionaryDataContainer::SerializeSequentially(PropertyDataMap propertiesData, bool force, WalkDone done) {
  auto walk = std::make_shared<Walk>();
  walk->items = std::move(propertiesData);
  walk->next = walk->items.begin();
  walk->force = force;
  walk->done = std::move(done);
  walk->alive = AliveToken();
  SerializeNext(std::move(walk));
}

// A loop rather than recursion while completions come back at once, so that thousands of
// entries do not deepen the stack; a worker completion resumes the loop from the queue.
void DictionaryDataContainer::SerializeNext(std::shared_ptr<Walk> walk) {
  while (walk->next != walk->items.end()) {
    const std::string key = walk->next->first;
    const PropertyDataPtr& record = walk->next->second;
    walk->inLoop = true;
    walk->completedInLoop = false;
    auto onText = [this, walk, key](bool ok, std::string textOrError) {
      if (walk->alive.expired()) {
        walk->finished = true;
        return walk->done(false, std::string(ContainerGoneError), {});
      }
      if (!ok) {
        Log::ErrorFormat("Unable to serialize property '{0}'. Data save will fail.", key);
        walk->finished = true;
        return walk->done(false, textOrError, {});
      }
      walk->texts.insert_or_assign(key, std::move(textOrError));
      ++walk->next;
      if (walk->inLoop)
        walk->completedInLoop = true;
      else
        SerializeNext(walk);
    };
    if (record)
      TrySerialize(*record, walk->force, onText);
    else
      onText(false, "Property '" + key + "' has no record.");
    walk->inLoop = false;
    if (walk->finished || !walk->completedInLoop) return;
  }
  walk->finished = true;
  walk->done(true, "", std::move(walk->texts));
}

std::uint64_t DictionaryDataContainer::StoredGeneration(std::string_view key) const {
  auto it = keyGenerations_.find(key);
  return std::max(clearedGeneration_, it == keyGenerations_.end() ? 0 : it->second);
}

StringMap DictionaryDataContainer::Fresh(StringMap texts, std::uint64_t generation, bool wholeContainer) const {
  const StringMap& current = containerFormatter_->PullAllData();
  StringMap fresh;
  for (auto& [key, text] : texts) {
    if (StoredGeneration(key) <= generation) {
      fresh.insert_or_assign(key, std::move(text));
    } else if (wholeContainer) {
      if (auto it = current.find(key); it != current.end()) fresh.insert_or_assign(key, it->second);
    }
  }
  if (wholeContainer)
    for (const auto& [key, text] : current)
      if (!fresh.count(key) && !texts.count(key) && StoredGeneration(key) > generation)
        fresh.insert_or_assign(key, text);
  return fresh;
}

void DictionaryDataContainer::Stamp(const StringMap& texts, std::uint64_t generation) {
  for (const auto& [key, text] : texts) {
    auto& stored = keyGenerations_[key];
    stored = std::max(stored, generation);
  }
}

void DictionaryDataContainer::StampDeleted(const std::vector<std::string>& keys) {
  const std::uint64_t generation = NextGeneration();
  for (const auto& key : keys) keyGenerations_[key] = generation;
}

void DictionaryDataContainer::SaveAll(PropertyDataMap propertiesData, bool force, SaveCallback callback) {
  auto answer = [callback](bool ok, const std::string& error) {
    if (callback) callback(ok, error);
  };
  if (!containerFormatter_) return answer(false, std::string(ProviderSaveError));
  if (RefuseWhileUnreadable("SaveAll")) return answer(false, std::string(UnreadableDataError));
  const std::uint64_t generation = NextGeneration();
  SerializeSequentially(
      std::move(propertiesData), force, [this, generation, answer](bool ok, const std::string& error, StringMap texts) {
        if (!ok) return answer(false, error);
        StringMap fresh = Fresh(std::move(texts), generation, true);
        std::vector<std::string> removed;
        for (const auto& [key, text] : containerFormatter_->PullAllData())
          if (!fresh.count(key)) removed.push_back(key);
        Stamp(fresh, generation);
        for (const auto& key : removed) keyGenerations_[key] = std::max(keyGenerations_[key], generation);
        containerFormatter_->PushAllData(std::move(fresh));
        storedDataRead_ = true;
        Provider()->SaveAll([answer](bool saved) { answer(saved, saved ? "" : std::string(ProviderSaveError)); });
      });
}

void DictionaryDataContainer::SaveProperties(PropertyDataMap propertiesData, bool force, SaveCallback callback) {
  auto answer = [callback](bool ok, const std::string& error) {
    if (callback) callback(ok, error);
  };
  if (!containerFormatter_) return answer(false, std::string(ProviderSaveError));
  if (RefuseWhileUnreadable("SaveProperties")) return answer(false, std::string(UnreadableDataError));
  const std::uint64_t generation = NextGeneration();
  SerializeSequentially(std::move(propertiesData), force,
                        [this, generation, answer](bool ok, const std::string& error, StringMap texts) {
                          if (!ok) return answer(false, error);
                          StringMap fresh = Fresh(std::move(texts), generation, false);
                          Stamp(fresh, generation);
                          std::vector<std::string> keys;
                          for (const auto& [key, text] : fresh) keys.push_back(key);
                          containerFormatter_->PushSelectedData(fresh);
                          Provider()->SaveProperties(keys, [answer](bool saved) {
                            answer(saved, saved ? "" : std::string(ProviderSaveError));
                          });
                        });
}

void DictionaryDataContainer::SaveProperty(PropertyDataPtr propertyData, bool force, PropertySaveCallback callback) {
  auto answer = [callback, propertyData](bool ok, const std::string& error) {
    if (callback) callback(propertyData, ok, error);
  };
  if (!containerFormatter_ || !propertyData) return answer(false, std::string(ProviderSaveError));
  if (RefuseWhileUnreadable("SaveProperty")) return answer(false, std::string(UnreadableDataError));
  const std::uint64_t generation = NextGeneration();
  const std::string key = propertyData->Key();
  TrySerialize(*propertyData, force,
               [this, alive = AliveToken(), generation, key, answer](bool ok, std::string textOrError) {
                 if (alive.expired()) return answer(false, std::string(ContainerGoneError));
                 if (!ok) {
                   Log::ErrorFormat("Unable to serialize property '{0}'. Data save will fail.", key);
                   return answer(false, textOrError);
                 }
                 if (StoredGeneration(key) > generation) return answer(true, "");
                 keyGenerations_[key] = generation;
                 containerFormatter_->PushData(key, std::move(textOrError));
                 Provider()->SaveProperty(key, [answer](bool saved) {
                   answer(saved, saved ? "" : "Data provider failed to save property.");
                 });
               });
}

void DictionaryDataContainer::DeleteProperty(std::string_view key, bool force, Callback callback) {
  DeleteProperties({std::string(key)}, force, std::move(callback));
}

void DictionaryDataContainer::DeleteProperties(const std::vector<std::string>& keys, bool, Callback callback) {
  if (!containerFormatter_ || RefuseWhileUnreadable(keys.size() == 1 ? "DeleteProperty" : "DeleteProperties"))
    return Answer(callback, false);
  // Like the string kind, read what is stored before deciding what exists.
  if (!storedDataRead_) Provider()->LoadAll();
  storedDataRead_ = true;
  StringMap copy = containerFormatter_->PullAllData();
  for (const auto& key : keys)
    if (!copy.count(key)) return Answer(callback, false);
  for (const auto& key : keys) copy.erase(key);
  StampDeleted(keys);
  containerFormatter_->PushAllData(std::move(copy));
  Provider()->SaveAll(std::move(callback));
}

void DictionaryDataContainer::DeleteAll(Callback callback) {
  // Saves still in flight were asked for before the clear and must not bring the data back.
  clearedGeneration_ = NextGeneration();
  keyGenerations_.clear();
  DataContainer::DeleteAll(std::move(callback));
}

}  // namespace Halvorn::Data
