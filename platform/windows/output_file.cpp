#include "platform/output_file.hpp"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/non_copyable.hpp"
#include "platform/output_file/buffered_writes.hpp"
#include "platform/windows/console_control.hpp"
#include "platform/windows/system_text.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
  throw std::runtime_error("cannot write " + QuotedPath(path) + ": " + reason);
}

// A path as the system's calls take it: past MAX_PATH, made absolute and given the \\?\ form
// that lifts the limit. A shorter one is left as it is, so that the system still reads NUL
// and CON in it as it always has.
std::wstring SystemPath(const std::string& path) {
  std::wstring wide = Widened(path);
  if (wide.size() < MAX_PATH || wide.starts_with(LR"(\\?\)") || wide.starts_with(LR"(\\.\)")) return wide;
  std::wstring absolute(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(absolute.size()), absolute.data(), nullptr);
  if (length == 0 || length >= absolute.size()) return wide;
  absolute.resize(length);
  if (absolute.starts_with(LR"(\\?\)") || absolute.starts_with(LR"(\\.\)")) return absolute;
  if (absolute.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + absolute.substr(2);
  return LR"(\\?\)" + absolute;
}

// The device a name stands for in any folder (AUX, aux.png, COM1.txt, "con ."), which would
// be opened in place of a file; nullopt for a file's name. NUL alone is the device asked for,
// the one whose writes are dropped; names in the \\?\ and \\.\ spaces mean what they say.
std::optional<std::string> ReservedDevice(const std::string& path) {
  if (path.starts_with(R"(\\?\)") || path.starts_with(R"(\\.\)")) return std::nullopt;
  std::string name = path.substr(path.find_last_of("\\/:") + 1);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (name == "NUL") return std::nullopt;
  std::string base = name.substr(0, name.find_first_of(".:"));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
    if (base == device) return base;
  }
  // COM1 to COM9 and LPT1 to LPT9, and the superscript digits the system counts as well.
  if (base.starts_with("COM") || base.starts_with("LPT")) {
    const std::string number = base.substr(3);
    if ((number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" || number == "\xC2\xB2" ||
        number == "\xC2\xB3") {
      return base;
    }
  }
  return std::nullopt;
}

// A device (NUL, CON, a pipe) rather than a file on a disk: written through.
HANDLE OpenDevice(const std::wstring& path) {
  HANDLE device = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (device == INVALID_HANDLE_VALUE) return device;
  if (GetFileType(device) != FILE_TYPE_DISK) return device;
  CloseHandle(device);
  return INVALID_HANDLE_VALUE;
}

// The temporary files being written, for a console control event to remove; guarded by
// ConsoleControlHeld.
std::vector<const std::wstring*> temporaries;

void RemoveTemporaries() {
  for (const std::wstring* temporary : temporaries) DeleteFileW(temporary->c_str());
}

}  // namespace

struct OutputFile::Target : NonCopyable, BufferedWrites<OutputFile::Target> {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring temporary;  // what is written until it is moved over the target; empty: written through
  DWORD error = 0;         // the first failure, told by Commit

  Target() = default;
  ~Target() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!temporary.empty()) Discard();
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

  // The temporary file is made under the guard, so that an event removes whatever is there;
  // the handler may remove it while it is open. 0, or the system's error.
  DWORD Create(std::wstring name) {
    UndoOnConsoleControl(RemoveTemporaries);
    const ConsoleControlHeld held;
    file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    temporary = std::move(name);
    temporaries.push_back(&temporary);
    return 0;
  }

  // rename refuses to replace an existing file here; MoveFileEx replaces it in one step.
  DWORD MoveOver(const std::wstring& target, DWORD replace) {
    const ConsoleControlHeld held;
    if (MoveFileExW(temporary.c_str(), target.c_str(), replace | MOVEFILE_WRITE_THROUGH) == 0) {
      return GetLastError();
    }
    Forget();
    return 0;
  }

  void Discard() {
    const ConsoleControlHeld held;
    DeleteFileW(temporary.c_str());
    Forget();
  }

  void Forget() {
    std::erase(temporaries, &temporary);
    temporary.clear();
  }
};

OutputFile::OutputFile(std::string path) : path_(std::move(path)), target_(std::make_unique<Target>()) {
  Target& target = *target_;
  if (const auto device = ReservedDevice(path_)) Fail(path_, "the name of a device (" + *device + "), not of a file");
  const std::wstring system = SystemPath(path_);
  const DWORD attributes = GetFileAttributesW(system.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) Fail(path_, "it is a folder");
  target.file = OpenDevice(system);
  if (target.file != INVALID_HANDLE_VALUE) return;
  // Replacing a file takes the right to write it, as writing over it would.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) Fail(path_, std::strerror(EACCES));
  // A new name beside the target; CREATE_NEW refuses one that is taken.
  for (unsigned attempt = 0;; ++attempt) {
    const std::string temporary = path_ + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
    const DWORD error = target.Create(SystemPath(temporary));
    if (error == 0) return;
    if (error != ERROR_FILE_EXISTS || attempt == 100) Fail(path_, SystemReason(error));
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
  if (target.error == 0 && !target.temporary.empty()) {
    // A new file takes the first free name: without MOVEFILE_REPLACE_EXISTING a taken one fails.
    const DWORD replace = nameFor_ ? 0 : MOVEFILE_REPLACE_EXISTING;
    for (unsigned n = 2; (target.error = target.MoveOver(SystemPath(path_), replace)) != 0; ++n) {
      if (!nameFor_ || (target.error != ERROR_ALREADY_EXISTS && target.error != ERROR_FILE_EXISTS)) break;
      path_ = nameFor_(n);
    }
  }
  if (target.error != 0) Fail(path_, SystemReason(target.error));
}

namespace {

// The volume and the file's index: one file, whatever names lead to it.
bool Identify(const std::string& path, BY_HANDLE_FILE_INFORMATION& identity) {
  HANDLE file = CreateFileW(SystemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, &identity) != 0;
  CloseHandle(file);
  return known;
}

std::wstring Resolved(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(Widened(path)), error);
  fs::path resolved = fs::weakly_canonical(absolute, error);
  return (error ? absolute.lexically_normal() : resolved).wstring();
}

}  // namespace

bool SameFile(const std::string& first, const std::string& second) {
  BY_HANDLE_FILE_INFORMATION a = {};
  BY_HANDLE_FILE_INFORMATION b = {};
  if (Identify(first, a) && Identify(second, b)) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
  }
  // Names that differ only in case name one file here, as the file system compares them.
  return CompareStringOrdinal(Resolved(first).c_str(), -1, Resolved(second).c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace platform
