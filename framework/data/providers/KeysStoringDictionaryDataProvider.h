#pragma once
// A dictionary provider that keeps the stored list of its keys up to date with every save and
// delete, so that the data can be found again.

#include "framework/data/providers/DictionaryDataProvider.h"
#include "framework/data/providers/ProviderKeysCache.h"

namespace Halvorn::Data {

class KeysStoringDictionaryDataProvider : public DictionaryDataProvider, private IProviderKeysCacheDataProvider {
 public:
  KeysStoringDictionaryDataProvider() : providerKeysCache_(*this) {}

  void SaveAll(Callback callback) override;
  void SaveProperties(const std::vector<std::string>& keys, Callback callback) override;
  void SaveProperty(std::string_view key, Callback callback) override;
  void IsProfileEmpty(std::string_view profileIdentifier, ProfileEmptyCallback callback) override;
  // Deletes that profile's entries and list; nothing is persisted here.
  void DeleteProfileData(std::string_view profileIdentifier, Callback callback) override;
  bool SetProfileString(std::string_view key, std::string_view value) override;
  void DeleteProfileKey(std::string_view key) override;
  std::vector<std::string> GetAllDataKeys() override;

  ProviderKeysCache& KeysCache() { return providerKeysCache_; }

  const std::string& DataIdentifier() const override { return DictionaryDataProvider::DataIdentifier(); }
  const std::string& ProfileIdentifier() const override { return DictionaryDataProvider::ProfileIdentifier(); }

 private:
  IDictionaryProviderFormatter* KeysFormatter() const override { return Formatter().get(); }

  ProviderKeysCache providerKeysCache_;
};

}  // namespace Halvorn::Data
