#pragma once

namespace platform {

// Which of the standard descriptors were found closed.
struct ClosedStreams {
  bool output = false;  // descriptor 1: what the program writes there is lost
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes the place of its input or its messages. Called first thing; if
// even that fails, the program ends with code 127.
ClosedStreams OpenStandardStreams();

}  // namespace platform
