#pragma once

namespace platform {

// A base for what owns something that a copy would give back twice or share by mistake: a
// terminal's mode, a file, a process, a folder, the graphics of a run.
class NonCopyable {
 public:
  NonCopyable(const NonCopyable&) = delete;
  NonCopyable& operator=(const NonCopyable&) = delete;

 protected:
  NonCopyable() = default;
  ~NonCopyable() = default;
};

}  // namespace platform
