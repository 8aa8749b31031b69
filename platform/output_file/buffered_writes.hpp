#pragma once

// The buffering behind OutputFile, the same on every system: a picture arrives in many small
// writes, and the system is handed them in blocks. `Target` (CRTP) supplies
// WriteAll(bytes, size), which stops at the first failure, and `error`, nonzero from then on.

#include <cstddef>
#include <vector>

namespace platform {

template <class Target>
class BufferedWrites {
 public:
  BufferedWrites() { buffer_.reserve(kBufferSize); }

  // Appends bytes; false once a write has failed.
  bool Append(const void* data, std::size_t size) {
    Target& target = static_cast<Target&>(*this);
    const char* bytes = static_cast<const char*>(data);
    if (buffer_.size() + size > kBufferSize) Flush();
    if (size >= kBufferSize) {
      target.WriteAll(bytes, size);
    } else if (target.error == 0) {
      buffer_.insert(buffer_.end(), bytes, bytes + size);
    }
    return target.error == 0;
  }

  void Flush() {
    static_cast<Target&>(*this).WriteAll(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  std::vector<char> buffer_;
};

}  // namespace platform
