#pragma once
// Names of the temporary files that are written beside a destination and renamed onto it once
// complete: "<destination>.<16 hex digits>.part". A file so named that is found later is the
// remainder of a write that never finished.

#include <string>
#include <string_view>

namespace Halvorn::Utility {

// A fresh name beside `destination`, on the same file system, so the final rename is atomic.
std::string TemporaryPathBeside(std::string_view destination);
// Whether a file name has the form TemporaryPathBeside gives.
bool IsTemporaryPathName(std::string_view fileName);

}  // namespace Halvorn::Utility
