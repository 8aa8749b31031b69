#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/replaced_file.hpp"

namespace platform {

namespace {

[[noreturn]] void Throw(const std::string& path, const std::string& reason) {
  throw std::runtime_error("cannot write '" + path + "': " + reason);
}

// The system's text for an error, without its closing full stop and line break.
std::string SystemReason(DWORD error) {
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  std::string reason(text, length);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) reason.pop_back();
  return reason.empty() ? "error " + std::to_string(error) : reason;
}

// The folder part of a path, split on either separator.
std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos) return ".";
  if (separator == 0 || (separator == 2 && path[1] == ':')) return path.substr(0, separator + 1);
  return path.substr(0, separator);
}

}  // namespace

ReplacedFile::ReplacedFile(std::string path) : path_(std::move(path)) {
  // A new name beside the destination; CREATE_NEW refuses one that is taken.
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary_ = path_ + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
    file = CreateFileA(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    if (file == INVALID_HANDLE_VALUE && (error != ERROR_FILE_EXISTS || attempt == 100)) Throw(path_, SystemReason(error));
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
  if (fd >= 0) stream_ = _fdopen(fd, "wb");
  if (stream_ == nullptr) {
    if (fd >= 0) {
      _close(fd);
    } else {
      CloseHandle(file);
    }
    DeleteFileA(temporary_.c_str());
    Throw(path_, "cannot open a stream on it");
  }
}

ReplacedFile::~ReplacedFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!committed_) DeleteFileA(temporary_.c_str());
}

void ReplacedFile::Fail(const std::string& reason) {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  DeleteFileA(temporary_.c_str());
  Throw(path_, reason);
}

void ReplacedFile::Commit() {
  if (std::fflush(stream_) != 0) Fail(std::strerror(errno));
  if (FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_)))) == 0) Fail(SystemReason(GetLastError()));
  const int closed = std::fclose(stream_);
  const int failure = errno;
  stream_ = nullptr;
  if (closed != 0) Fail(std::strerror(failure));
  // rename refuses to replace an existing file here; MoveFileEx replaces it in one step.
  if (MoveFileExA(temporary_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    Fail(SystemReason(GetLastError()));
  }
  committed_ = true;
}

std::string WhyUnwritable(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(FolderOf(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return SystemReason(GetLastError());
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? std::string() : "not a folder";
}

}  // namespace platform
