#include "platform/output_file.hpp"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/non_copyable.hpp"
#include "platform/output_file/buffered_writes.hpp"
#include "platform/windows/console_control.hpp"
#include "platform/quoted.hpp"
#include "platform/windows/system_text.hpp"

namespace platform {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
  throw std::runtime_error("cannot write " + QuotedPath(path) + ": " + reason);
}

// A path made absolute as the system makes it (trailing dots and spaces of its parts gone);
// one in the \\?\ or \\.\ form is taken as it is written.
std::wstring FullPath(const std::wstring& path) {
  if (path.starts_with(LR"(\\?\)") || path.starts_with(LR"(\\.\)")) return path;
  std::wstring absolute(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(absolute.size()), absolute.data(), nullptr);
  if (length == 0 || length >= absolute.size()) return path;
  absolute.resize(length);
  return absolute;
}

// A path as the system's calls take it: past MAX_PATH, made absolute and given the \\?\ form
// that lifts the limit. A shorter one is left as it is, so that the system still reads NUL
// and CON in it as it always has.
std::wstring SystemPath(const std::string& path) {
  const std::wstring wide = Widened(path);
  if (wide.size() < MAX_PATH) return wide;
  const std::wstring absolute = FullPath(wide);
  if (absolute.starts_with(LR"(\\?\)") || absolute.starts_with(LR"(\\.\)")) return absolute;
  if (absolute.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + absolute.substr(2);
  return LR"(\\?\)" + absolute;
}

// Where the last part of a path starts: past its last separator, or past the drive of "C:name".
std::size_t LastPartStart(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return separator + 1;
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) != 0 ? 2 : 0;
}

// The device a name stands for in any folder (AUX, aux.png, COM1.txt, "con .", "com1:",
// "aux:.png"), which would be opened in place of a file; nullopt for a file's name. A dot or
// a colon ends a device's name. NUL alone is the device asked for, the one whose writes are
// dropped; names in the \\?\ and \\.\ spaces mean what they say.
std::optional<std::string> ReservedDevice(const std::string& path) {
  if (path.starts_with(R"(\\?\)") || path.starts_with(R"(\\.\)")) return std::nullopt;
  std::string name = path.substr(LastPartStart(path));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (name == "NUL" || name == "NUL:") return std::nullopt;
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

// Whether the file at `path`, if there is one, may be replaced: the process has the right to
// write it, and no other program holds it open against being written or replaced.
bool MayReplace(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION;
  }
  CloseHandle(file);
  return true;
}

// The longest name a folder takes, in UTF-16 units, on every file system the system writes.
constexpr std::size_t kLongestName = 255;

// The name to write `path` under until it is moved over it: its last part with `suffix`,
// cut at a whole character to fit in a folder as a name of the longest length does.
std::string TemporaryPath(const std::string& path, const std::string& suffix) {
  const std::size_t start = LastPartStart(path);
  std::wstring name = Widened(path.substr(start));
  const std::size_t room = kLongestName - std::min(kLongestName, suffix.size());  // the suffix is ASCII
  if (name.size() > room) {
    name.resize(room);
    if (!name.empty() && IS_HIGH_SURROGATE(name.back())) name.pop_back();
  }
  return path.substr(0, start) + Narrowed(name) + suffix;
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

  // The temporary file beside `path`, under a name that no file has: CREATE_NEW refuses one
  // that is taken.
  void CreateBeside(const std::string& path) {
    for (unsigned attempt = 0;; ++attempt) {
      const std::string suffix = "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
      const DWORD failure = Create(SystemPath(TemporaryPath(path, suffix)));
      if (failure == 0) return;
      if (failure != ERROR_FILE_EXISTS || attempt == 100) Fail(path, SystemReason(failure));
    }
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
  // Replacing a file takes the right to write it, as writing over it would: a read-only file
  // and one another program holds open are refused alike.
  if (attributes != INVALID_FILE_ATTRIBUTES && ((attributes & FILE_ATTRIBUTE_READONLY) != 0 || !MayReplace(system))) {
    Fail(path_, std::strerror(EACCES));
  }
  target.CreateBeside(path_);
}

// A new file replaces nothing: whatever has its first name (a folder, a read-only file, one
// another program holds open) is passed over by Commit for the next name.
OutputFile::OutputFile(NewFile nameFor) : path_(nameFor(1)), nameFor_(std::move(nameFor)), target_(std::make_unique<Target>()) {
  target_->CreateBeside(path_);
}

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

// The volume and the file's index: one file or folder, whatever names lead to it.
bool Identify(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& identity) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, &identity) != 0;
  CloseHandle(file);
  return known;
}

bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// A file still to be made, as the system will find it: the folder it goes into, and its name.
struct Place {
  BY_HANDLE_FILE_INFORMATION folder = {};
  std::wstring name;
};

std::optional<Place> PlaceOf(const std::string& path) {
  const std::wstring full = FullPath(SystemPath(path));
  const std::size_t separator = full.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return std::nullopt;
  Place place;
  place.name = full.substr(separator + 1);
  std::wstring folder = full.substr(0, separator);
  if (folder.ends_with(L':')) folder += L'\\';  // a drive's own folder
  if (place.name.empty() || !Identify(folder, place.folder)) return std::nullopt;
  return place;
}

}  // namespace

bool SameFile(const std::string& first, const std::string& second) {
  BY_HANDLE_FILE_INFORMATION a = {};
  BY_HANDLE_FILE_INFORMATION b = {};
  if (Identify(SystemPath(first), a) && Identify(SystemPath(second), b)) return SameIdentity(a, b);
  // Names in one folder that differ only in case name one file here, as the file system
  // compares them.
  const auto placeA = PlaceOf(first);
  const auto placeB = PlaceOf(second);
  return placeA && placeB && SameIdentity(placeA->folder, placeB->folder) &&
         CompareStringOrdinal(placeA->name.c_str(), -1, placeB->name.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace platform
