#pragma once
// Locale-independent text forms of the scalar types: integers in decimal, floating-point numbers
// as the shortest text that reads back the same, booleans as "true"/"false".
// Parsing ignores surrounding white space and accepts a leading '+' on numbers; booleans ignore case.

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::TypeText {

std::string_view Trim(std::string_view text);

std::string Format(bool value);
std::string Format(long long value);
std::string Format(unsigned long long value);
std::string Format(float value);
std::string Format(double value);

bool Parse(std::string_view text, bool& value);
bool Parse(std::string_view text, signed char& value);
bool Parse(std::string_view text, unsigned char& value);
bool Parse(std::string_view text, short& value);
bool Parse(std::string_view text, unsigned short& value);
bool Parse(std::string_view text, int& value);
bool Parse(std::string_view text, unsigned int& value);
bool Parse(std::string_view text, long& value);
bool Parse(std::string_view text, unsigned long& value);
bool Parse(std::string_view text, long long& value);
bool Parse(std::string_view text, unsigned long long& value);
bool Parse(std::string_view text, float& value);
bool Parse(std::string_view text, double& value);

}  // namespace Engine::TypeText
