#pragma once

#include <string>

#include "platform/non_copyable.hpp"
#include "tests/support/process.hpp"

namespace testing_support {

// A folder on an exFAT file system in user space (exfat-fuse over a loop device): one that
// finds names whatever their case, and can neither rename without replacing nor make hard
// links. It takes root, /dev/fuse, a free loop device, mkfs.exfat and mount.exfat-fuse; where
// one is missing, Missing() says what. Unmounted and gone with this object.
class ExfatFolder : platform::NonCopyable {
 public:
  ExfatFolder();
  ~ExfatFolder();

  const std::string& Path() const { return mounted_; }
  // Empty once mounted.
  const std::string& Missing() const { return missing_; }

 private:
  TempFolder temp_;
  std::string mounted_;
  std::string device_;
  std::string missing_;
};

}  // namespace testing_support
