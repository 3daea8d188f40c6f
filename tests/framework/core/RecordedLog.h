#pragma once
// Older name of the log capture, kept for the tests that still use it.

#include "tests/framework/core/LogCapture.h"

namespace Halvorn::Testing {

using RecordedLog = LogCapture;

}  // namespace Halvorn::Testing
