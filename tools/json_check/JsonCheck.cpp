// json_check: reads each file named on the command line with the framework's JSON reader and
// prints "<path>: ok" or "<path>: <error message>". Exits 0 only when every file was read.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "framework/core/json/Json.h"
#include "framework/core/json/JsonException.h"

namespace {

// The reader's message, or empty when the file was read.
std::string Check(const char* path) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) return "not a readable file";
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot open the file";
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return "cannot read the file";
  try {
    Halvorn::Serialization::Json::Json::GetPropertyTreeFromJson(text);
  } catch (const Halvorn::Serialization::Json::InvalidJsonFormatException& error) {
    return error.what();
  } catch (const std::exception& error) {
    return std::string("unexpected error: ") + error.what();
  }
  return {};
}

// Control characters of the quoted context would break the one-line-per-file output.
std::string OneLine(const std::string& message) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string line;
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 0xF];
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: json_check FILE...\n";
    return 2;
  }
  // The reader's warnings about unquoted words go to standard error; the verdicts to standard output.
  bool allRead = true;
  for (int i = 1; i < argc; ++i) {
    std::string error;
    try {
      error = Check(argv[i]);
    } catch (...) {
      error = "unexpected error";
    }
    std::cout << argv[i] << ": " << (error.empty() ? "ok" : OneLine(error)) << '\n';
    allRead = allRead && error.empty();
  }
  return allRead ? 0 : 1;
}
