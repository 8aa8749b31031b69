#include "platform/standard_streams.hpp"

#include "platform/windows/own_console.hpp"

namespace platform {

// Output files are written through the system's handles, which never become the C runtime's
// descriptors 0 to 2: a closed one cannot be taken. A console made for this program alone
// is let go first.
ClosedStreams OpenStandardStreams() {
  LetGoOfAnOwnConsole();
  return {};
}

}  // namespace platform
