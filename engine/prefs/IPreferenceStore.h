#pragma once
// The key-value preference store the game and framework persist into: strings, 32-bit integers and
// floats by key. Changes live in memory until Save, which writes them all or nothing. Reading a key
// that holds another type gives the default. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class IPreferenceStore {
 public:
  virtual ~IPreferenceStore() = default;

  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;

  // A set replaces whatever the key held, of any type.
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;

  // Writes every change since the last successful Save in one step. False (with an error report)
  // when nothing was written; the changes stay pending and the next Save tries them again.
  virtual bool Save() = 0;

  // Why the stored values could not be read whole when the store opened; empty when they were.
  // Such a store keeps what it could read but refuses every Save for the run, so that nothing is
  // written over what it could not read, until DeleteAll clears it on purpose.
  virtual const std::string& ReadOnlyReason() const = 0;
  bool IsReadOnly() const { return !ReadOnlyReason().empty(); }
};

}  // namespace Engine
