#pragma once
// Where a PreferenceStore keeps its values between runs. A storage loads everything once and then
// applies batches of changes, each batch completely or not at all.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Engine {

using PreferenceValue = std::variant<std::string, std::int32_t, float>;
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

struct PreferenceChanges {
  bool clearAll = false;  // every stored key goes before `writes` apply
  struct Write {
    const std::string* key = nullptr;
    const PreferenceValue* value = nullptr;  // null: delete the key
  };
  std::vector<Write> writes;
};

class IPreferenceStorage {
 public:
  virtual ~IPreferenceStorage() = default;
  // Every stored value, or nullopt (after an error report) when the storage cannot be read.
  virtual std::optional<PreferenceMap> Load() = 0;
  // Applies the batch atomically; false (after an error report) leaves the storage as it was.
  virtual bool Apply(const PreferenceChanges& changes) = 0;
};

}  // namespace Engine
