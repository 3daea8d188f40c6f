#pragma once
// The framework configuration as the program ships it (assets/Core/config.json).

#include <fstream>
#include <sstream>
#include <string>

namespace Halvorn::Testing {

inline std::string PackagedConfig() {
  std::ifstream file(std::string(HALVORN_ASSETS_DIR) + "/Core/config.json");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace Halvorn::Testing
