#pragma once
// The list of a container's keys, kept in the store under P("dict_formatter_meta_" + data
// identifier) joined with ";", because the store cannot list its keys. Loaded on first use for the
// provider's profile at that moment; written only when it changed.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/formatters/IFormatter.h"

namespace Halvorn::Data {

// What the key cache needs of its provider; store operations take keys exactly as given.
class IProviderKeysCacheDataProvider {
 public:
  virtual ~IProviderKeysCacheDataProvider() = default;
  virtual const std::string& DataIdentifier() const = 0;
  virtual const std::string& ProfileIdentifier() const = 0;
  virtual IDictionaryProviderFormatter* KeysFormatter() const = 0;
  virtual std::string GetString(std::string_view key) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
};

class ProviderKeysCache {
 public:
  static constexpr std::string_view MetadataKeyFormat = "dict_formatter_meta_{0}";
  static constexpr char MetaSeparator = ';';

  explicit ProviderKeysCache(IProviderKeysCacheDataProvider& provider) : dictionaryDataProvider_(provider) {}

  const std::set<std::string, std::less<>>& Keys();
  void LoadKeys();
  // Empty pieces of a stored list are not keys and are skipped.
  std::set<std::string, std::less<>> LoadProfileKeys(std::string_view profileIdentifier);
  static std::string GetMetadataKey(std::string_view dataIdentifier);
  std::string GetProfileMetadataKey(std::string_view profileIdentifier, std::string_view dataIdentifier) const;
  std::string GetProfileMetadataKey(std::string_view profileIdentifier) const;
  std::string GetProfileMetadataKey() const;
  // False, with an error, for a key holding the separator: the list could not hold it.
  bool AddNewKey(std::string_view key);
  void RemoveExistingKey(std::string_view key);
  void RemoveUnusedKeys();
  void SetKeys();
  std::string SerializeKeys();
  bool ProfileMetadataKeyExists(std::string_view profileIdentifier);
  void DeleteProfileKeys(std::string_view profileIdentifier);
  // Forgets the set as if just stored empty (after the stored data was deleted).
  void ClearKeys();

 private:
  std::set<std::string, std::less<>>& Loaded();

  IProviderKeysCacheDataProvider& dictionaryDataProvider_;
  std::set<std::string, std::less<>> keys_;
  bool loaded_ = false;
  bool isKeysDirty_ = false;
};

}  // namespace Halvorn::Data
