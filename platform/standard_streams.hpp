#pragma once

namespace platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes the place of its input or its messages. Called first thing; if
// even that fails, the program ends with code 127.
void OpenStandardStreams();

}  // namespace platform
