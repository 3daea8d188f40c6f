#pragma once
// Standard input, output and error opened on /dev/null where the process was started without
// them, so that no file the program opens later takes one of their numbers and receives its log.

namespace Engine {

void KeepStandardStreamsOpen();

}  // namespace Engine
