/*
 * Builds JSON objects as text and appends them to files, one a line. Each typed method lets Key
 * write the separator and the name, then adds its value; Bundle and Texts first build a nested
 * value and hand it to Raw. Done closes a copy of the text, so an object can still grow
 * afterwards. Append puts the time stamp in front and writes the line under the file's mutex.
 */
#include "publisher/desktop/JsonLines.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <system_error>

#include "framework/core/json/Json.h"
#include "framework/core/logging/Log.h"

namespace Tarnwick::HyperCasual::Desktop {
namespace {

using Halvorn::Serialization::Json::Json;

// A JSON string: the text escaped, then quoted.
std::string Quoted(std::string_view text) { return Json::Enquote(Json::Escape(text)); }

std::string NumberText(double value) {
  // JSON has no form for infinity or NaN.
  if (!std::isfinite(value)) return "null";
  char text[32];
  // Gives the shortest text that reads back as the same double, whatever the locale; 32 characters
  // are enough for it.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("null");
}

struct ValueText {
  std::string operator()(const std::string& s) const { return Quoted(s); }
  std::string operator()(bool b) const { return b ? "true" : "false"; }
  std::string operator()(std::int32_t i) const { return std::to_string(i); }
  std::string operator()(std::int64_t i) const { return std::to_string(i); }
  // The float is widened first, so 0.1f is written as 0.10000000149011612.
  std::string operator()(float f) const { return NumberText(f); }
  std::string operator()(double d) const { return NumberText(d); }
};

}  // namespace

JsonObjectText& JsonObjectText::Key(std::string_view key) {
  // The text starts as "{", so a length above 1 means that a field is already there and a comma is
  // due.
  if (text_.size() > 1) text_ += ',';
  text_ += Quoted(key);
  text_ += ':';
  return *this;
}

JsonObjectText& JsonObjectText::Text(std::string_view key, std::string_view value) {
  Key(key).text_ += Quoted(value);
  return *this;
}

JsonObjectText& JsonObjectText::Bool(std::string_view key, bool value) {
  Key(key).text_ += value ? "true" : "false";
  return *this;
}

JsonObjectText& JsonObjectText::Number(std::string_view key, double value) {
  Key(key).text_ += NumberText(value);
  return *this;
}

JsonObjectText& JsonObjectText::Integer(std::string_view key, std::int64_t value) {
  Key(key).text_ += std::to_string(value);
  return *this;
}

JsonObjectText& JsonObjectText::Bundle(std::string_view key, const Engine::NativeBundle& bundle) {
  std::string json = "{";
  for (const auto& [name, value] : bundle) {
    if (json.size() > 1) json += ',';
    json += Quoted(name) + ":" + std::visit(ValueText{}, value);
  }
  return Raw(key, json + "}");
}

JsonObjectText& JsonObjectText::Texts(std::string_view key, const std::vector<std::string>& values) {
  std::string json = "[";
  for (const std::string& value : values) json += (json.size() > 1 ? "," : "") + Quoted(value);
  return Raw(key, json + "]");
}

// The text is inserted unchecked, so it must be one complete JSON value.
JsonObjectText& JsonObjectText::Raw(std::string_view key, std::string_view json) {
  Key(key).text_ += json;
  return *this;
}

std::string UtcNowText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  const std::size_t written = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return std::string(text, written);
}

bool JsonLineFile::Append(const JsonObjectText& object) {
  const std::string body = object.Done();
  // Drops the body's opening brace and puts the time in its place: {"a":1} becomes
  // {"time":"...","a":1}. An empty body is the two characters "{}" and gets no comma.
  const std::string line = "{\"time\":" + Quoted(UtcNowText()) + (body.size() > 2 ? "," : "") + body.substr(1) + "\n";
  // Held through opening, writing and flushing, so that lines appended by several threads through
  // this object do not mix.
  std::lock_guard lock(mutex_);
  // The error needs no handling here: without the folder the file does not open, and that is
  // reported below.
  std::error_code ignored;
  std::filesystem::create_directories(path_.parent_path(), ignored);
  std::ofstream file(path_, std::ios::app | std::ios::binary);
  if (file) file << line;
  // Flushing brings out write errors that buffering would hide until after true was returned.
  if (file && file.flush()) return true;
  Halvorn::Log::ErrorFormat("Could not write a line to '{0}'", path_.string());
  return false;
}

}  // namespace Tarnwick::HyperCasual::Desktop
