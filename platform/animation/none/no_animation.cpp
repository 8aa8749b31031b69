#include <stdexcept>

#include "platform/animation.hpp"

namespace platform {

std::unique_ptr<Animation> MakeAnimation(const std::string& /*path*/, const Adapter& /*adapter*/) {
  throw std::runtime_error("this build writes no animation (it was built without giflib)");
}

}  // namespace platform
