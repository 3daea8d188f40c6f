#pragma once
// Where a PreferenceStore keeps its values between runs. A storage loads everything once and then
// applies batches of changes, each batch completely or not at all.

#include <cstdint>
#include <map>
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

// What a storage could read of its values.
struct PreferenceLoad {
  PreferenceMap values;  // every entry that could be read, also when the rest could not
  std::string failure;   // why the storage could not be read whole; empty when it was
  bool Complete() const { return failure.empty(); }
};

class IPreferenceStorage {
 public:
  virtual ~IPreferenceStorage() = default;
  // Every value that can be read; a storage that cannot be read whole says why (after an error
  // report). Writing over such a storage would lose what could not be read.
  virtual PreferenceLoad Load() = 0;
  // Applies the batch atomically; false (after an error report) leaves the storage as it was.
  virtual bool Apply(const PreferenceChanges& changes) = 0;
};

}  // namespace Engine
