#pragma once
// The entries a provider stores, keys without profile prefix, and the keys to delete at its next
// full save.

#include "framework/data/formatters/IFormatter.h"

namespace Halvorn::Data {

class DictionaryProviderFormatter : public IDictionaryProviderFormatter {
 public:
  std::vector<std::string>& KeysToRemove() override { return keysToRemove_; }
  void SetAllData(StringMap data) override;
  void SetSelectedData(const StringMap& data) override;
  void SetData(std::string_view key, std::string value) override;
  const StringMap& GetAllData() const override { return cache_; }
  const std::string* GetData(std::string_view key) const override;

 protected:
  StringMap cache_;
  std::vector<std::string> keysToRemove_;
};

// Each property's text is one entry under the property key.
class DictionaryContainerFormatter : public DictionaryProviderFormatter, public IDictionaryContainerFormatter {
 public:
  void PushAllData(StringMap data) override { SetAllData(std::move(data)); }
  void PushSelectedData(const StringMap& data) override { SetSelectedData(data); }
  void PushData(std::string_view key, std::string value) override { SetData(key, std::move(value)); }
  const StringMap& PullAllData() const override { return cache_; }
  const std::string* PullData(std::string_view key) const override { return GetData(key); }
  void DeleteKey(std::string_view key) override;
};

}  // namespace Halvorn::Data
