#include "platform/standard_streams.hpp"

namespace platform {

// Output files are written through the system's handles, which never become the C runtime's
// descriptors 0 to 2: a closed one cannot be taken.
ClosedStreams OpenStandardStreams() { return {}; }

}  // namespace platform
