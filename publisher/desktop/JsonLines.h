#pragma once
// The desktop forms' records: JSON objects written one a line to files of the data folder, and a
// small writer for such objects with typed values. Appends from any thread.

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native/NativeValue.h"

namespace Tarnwick::HyperCasual::Desktop {

// One JSON object as text; fields in the order added, keys and texts escaped.
class JsonObjectText {
 public:
  JsonObjectText& Text(std::string_view key, std::string_view value);
  JsonObjectText& Bool(std::string_view key, bool value);
  JsonObjectText& Number(std::string_view key, double value);
  JsonObjectText& Integer(std::string_view key, std::int64_t value);
  // Each bundle value with its own JSON type; numbers that are not finite as null.
  JsonObjectText& Bundle(std::string_view key, const Engine::NativeBundle& bundle);
  // An array of texts.
  JsonObjectText& Texts(std::string_view key, const std::vector<std::string>& values);
  // A value already written as JSON.
  JsonObjectText& Raw(std::string_view key, std::string_view json);
  std::string Done() const { return text_ + "}"; }

 private:
  JsonObjectText& Key(std::string_view key);
  std::string text_ = "{";
};

// "2026-12-27T23:59:01Z", for the lines' time stamps.
std::string UtcNowText();

// A file of JSON lines. A line that cannot be written is reported with the file's name, and the
// next line is tried again.
class JsonLineFile {
 public:
  explicit JsonLineFile(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& Path() const { return path_; }
  // Appends the object with a "time" field first. False when it could not be written.
  bool Append(const JsonObjectText& object);

 private:
  std::filesystem::path path_;
  std::mutex mutex_;
};

}  // namespace Tarnwick::HyperCasual::Desktop
