#pragma once
// The formatter between a data container and its provider: an in-memory map of string entries
// that the provider stores, with the keys its next full save must delete. The container sees it
// as one text (IStringContainerFormatter) or one text per property (IDictionaryContainerFormatter);
// the provider sees the entries (IDictionaryProviderFormatter). Main thread only.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Halvorn::Data {

using StringMap = std::map<std::string, std::string, std::less<>>;

// A marker; abstract through its destructor so that the registry sees an interface.
class IFormatter {
 public:
  virtual ~IFormatter() = 0;
};
inline IFormatter::~IFormatter() = default;

class IDictionaryProviderFormatter : public IFormatter {
 public:
  // Keys that left the entries since the provider's last full save; the provider clears it.
  virtual std::vector<std::string>& KeysToRemove() = 0;
  // Replaces the entries by `data`; keys not in it go to KeysToRemove.
  virtual void SetAllData(StringMap data) = 0;
  virtual void SetSelectedData(const StringMap& data) = 0;
  virtual void SetData(std::string_view key, std::string value) = 0;
  virtual const StringMap& GetAllData() const = 0;
  // Null when absent.
  virtual const std::string* GetData(std::string_view key) const = 0;
};

class IDictionaryContainerFormatter {
 public:
  virtual ~IDictionaryContainerFormatter() = default;
  virtual void PushAllData(StringMap data) = 0;
  virtual void PushSelectedData(const StringMap& data) = 0;
  virtual void PushData(std::string_view key, std::string value) = 0;
  virtual const StringMap& PullAllData() const = 0;
  virtual const std::string* PullData(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
};

class IStringContainerFormatter {
 public:
  virtual ~IStringContainerFormatter() = default;
  virtual void PushData(std::string_view data, std::string_view dataIdentifier) = 0;
  virtual std::string PullData() const = 0;
};

}  // namespace Halvorn::Data
