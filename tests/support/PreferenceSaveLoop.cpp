// Saves preference generations into the store in the given folder, one after another, until it
// is killed. After each successful save it writes the generation number as a line to standard
// output, so the parent knows what must have survived.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/prefs/Preferences.h"
#include "tests/support/PreferenceGenerations.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  auto store = Engine::Preferences::OpenInFolder(argv[1]);
  for (int generation = store->GetInt("generation", 0) + 1;; ++generation) {
    Halvorn::Testing::PreferenceGenerations::Write(*store, generation);
    if (!store->Save()) return 1;
    const std::string line = std::to_string(generation) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
  }
}
