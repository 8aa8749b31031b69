#include "platform/output_file.hpp"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/non_copyable.hpp"
#include "platform/output_file/buffered_writes.hpp"
#include "platform/quoted.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {


// The system's text for an error, without its closing full stop and line break.
std::string SystemReason(DWORD error) {
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  std::string reason(text, length);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) reason.pop_back();
  return reason.empty() ? "error " + std::to_string(error) : reason;
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
  throw std::runtime_error("cannot write " + Quoted(path) + ": " + reason);
}

// A device (NUL, CON, a pipe) rather than a file on a disk: written through.
HANDLE OpenDevice(const std::string& path) {
  HANDLE device = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (device == INVALID_HANDLE_VALUE) return device;
  if (GetFileType(device) != FILE_TYPE_DISK) return device;
  CloseHandle(device);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

struct OutputFile::Target : NonCopyable, BufferedWrites<OutputFile::Target> {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string temporary;  // what is written until it is moved over the target; empty: written through
  DWORD error = 0;        // the first failure, told by Commit

  Target() = default;
  ~Target() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!temporary.empty()) DeleteFileA(temporary.c_str());
  }

  void WriteAll(const char* bytes, std::size_t size) {
    while (size > 0 && error == 0) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
      if (WriteFile(file, bytes, chunk, &written, nullptr) == 0) {
        error = GetLastError();
      } else {
        bytes += written;
        size -= written;
      }
    }
  }
};

OutputFile::OutputFile(std::string path) : path_(std::move(path)), target_(std::make_unique<Target>()) {
  Target& target = *target_;
  const DWORD attributes = GetFileAttributesA(path_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) Fail(path_, "it is a folder");
  target.file = OpenDevice(path_);
  if (target.file != INVALID_HANDLE_VALUE) return;
  // A new name beside the target; CREATE_NEW refuses one that is taken.
  for (unsigned attempt = 0; target.file == INVALID_HANDLE_VALUE; ++attempt) {
    const std::string temporary = path_ + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
    target.file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    if (target.file != INVALID_HANDLE_VALUE) {
      target.temporary = temporary;
    } else if (error != ERROR_FILE_EXISTS || attempt == 100) {
      Fail(path_, SystemReason(error));
    }
  }
}

// A name of a file on a disk (never a device's), written beside as any file is.
OutputFile::OutputFile(NewFile nameFor) : OutputFile(nameFor(1)) { nameFor_ = std::move(nameFor); }

OutputFile::~OutputFile() = default;

bool OutputFile::Write(const void* data, std::size_t size) { return target_->Append(data, size); }

void OutputFile::Commit() {
  Target& target = *target_;
  target.Flush();
  if (target.error == 0 && !target.temporary.empty() && FlushFileBuffers(target.file) == 0) target.error = GetLastError();
  if (CloseHandle(target.file) == 0 && target.error == 0) target.error = GetLastError();
  target.file = INVALID_HANDLE_VALUE;
  // rename refuses to replace an existing file here; MoveFileEx replaces it in one step.
  if (target.error == 0 && !target.temporary.empty()) {
    // A new file takes the first free name: without MOVEFILE_REPLACE_EXISTING a taken one fails.
    const DWORD replace = nameFor_ ? 0 : MOVEFILE_REPLACE_EXISTING;
    for (unsigned n = 2; MoveFileExA(target.temporary.c_str(), path_.c_str(), replace | MOVEFILE_WRITE_THROUGH) == 0; ++n) {
      target.error = GetLastError();
      if (!nameFor_ || (target.error != ERROR_ALREADY_EXISTS && target.error != ERROR_FILE_EXISTS)) break;
      target.error = 0;
      path_ = nameFor_(n);
    }
    if (target.error == 0) target.temporary.clear();
  }
  if (target.error != 0) Fail(path_, SystemReason(target.error));
}

namespace {

// The volume and the file's index: one file, whatever names lead to it.
bool Identify(const std::string& path, BY_HANDLE_FILE_INFORMATION& identity) {
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, &identity) != 0;
  CloseHandle(file);
  return known;
}

// Names differ only in case on this system.
std::string Resolved(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  fs::path resolved = fs::weakly_canonical(absolute, error);
  std::string name = (error ? absolute.lexically_normal() : resolved).string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

}  // namespace

bool SameFile(const std::string& first, const std::string& second) {
  BY_HANDLE_FILE_INFORMATION a = {};
  BY_HANDLE_FILE_INFORMATION b = {};
  if (Identify(first, a) && Identify(second, b)) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
  }
  return Resolved(first) == Resolved(second);
}

}  // namespace platform
