#include "platform/replaced_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

[[noreturn]] void Throw(const std::string& path, const std::string& reason) {
  throw std::runtime_error("cannot write '" + path + "': " + reason);
}

// Past the file-size limit a write would kill the process and leave the temporary file;
// with the signal ignored the write fails with EFBIG instead, and is reported as usual.
struct sigaction IgnoreFileSizeSignal() {
  struct sigaction ignore = {};
  struct sigaction previous = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &previous);
  return previous;
}

struct sigaction previousFileSizeAction;
int filesOpen = 0;

}  // namespace

ReplacedFile::ReplacedFile(std::string path) : path_(std::move(path)), temporary_(path_ + ".XXXXXX") {
  const int fd = mkstemp(temporary_.data());
  if (fd < 0) Throw(path_, std::strerror(errno));
  // mkstemp makes the file private; give it the permissions a new file normally gets.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    const int failure = errno;
    close(fd);
    unlink(temporary_.c_str());
    Throw(path_, std::strerror(failure));
  }
  if (filesOpen++ == 0) previousFileSizeAction = IgnoreFileSizeSignal();
}

ReplacedFile::~ReplacedFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!committed_) unlink(temporary_.c_str());
  if (--filesOpen == 0) sigaction(SIGXFSZ, &previousFileSizeAction, nullptr);
}

void ReplacedFile::Fail(const std::string& reason) {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  unlink(temporary_.c_str());
  Throw(path_, reason);
}

void ReplacedFile::Commit() {
  if (std::fflush(stream_) != 0 || fsync(fileno(stream_)) != 0) Fail(std::strerror(errno));
  const int closed = std::fclose(stream_);
  const int failure = errno;
  stream_ = nullptr;
  if (closed != 0) Fail(std::strerror(failure));
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) Fail(std::strerror(errno));
  committed_ = true;
}

std::string WhyUnwritable(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  return access(folder.c_str(), W_OK | X_OK) == 0 ? std::string() : std::strerror(errno);
}

}  // namespace platform
