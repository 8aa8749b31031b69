#pragma once

#include <cstdio>
#include <string>

namespace platform {

// A file that appears whole or not at all: written beside its destination and put in its
// place (replacing an earlier file in one step) when complete, so a failure leaves an earlier
// file as it was and nothing beside it. Failures throw std::runtime_error as
// "cannot write 'PATH': REASON".
class ReplacedFile {
 public:
  explicit ReplacedFile(std::string path);
  // Removes the unfinished file unless Commit succeeded.
  ~ReplacedFile();
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  // Where the contents go, in binary mode.
  std::FILE* Stream() const { return stream_; }
  // Flushes the contents to the disk and puts the file in its place.
  void Commit();
  // Fails with `reason`, the unfinished file removed.
  [[noreturn]] void Fail(const std::string& reason);

 private:
  std::string path_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
};

// Why no file can be made at `path` (its folder missing or closed to us), or empty if one can.
std::string WhyUnwritable(const std::string& path);

}  // namespace platform
