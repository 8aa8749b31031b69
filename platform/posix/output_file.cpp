#include "platform/output_file.hpp"

#include <fcntl.h>
#include <locale.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/non_copyable.hpp"
#include "platform/output_file/buffered_writes.hpp"
#include "platform/posix/ending_signals.hpp"
#include "platform/quoted.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr int kMostLinks = 40;  // as many as the system follows in one name
constexpr std::size_t kSuffixLength = 7;  // ".XXXXXX"

#ifdef O_PATH
constexpr int kFolderAccess = O_PATH;  // enough to make, rename and remove files, without read permission
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

// The temporary files being written, for the signal handler to remove: a fixed table whose
// entries are filled before they are marked used.
struct Temporary {
  volatile std::sig_atomic_t used;
  int folder;
  char name[NAME_MAX + 1];
};
Temporary temporaries[4];

void RemoveTemporaries() {
  for (Temporary& temporary : temporaries) {
    if (temporary.used != 0) unlinkat(temporary.folder, temporary.name, 0);
  }
}

// Past the file-size limit a write would kill the program and leave its temporary file; with
// the signal ignored while files are open, the write fails (EFBIG) and is told like any other.
int openFiles = 0;
struct sigaction fileSizeAction;

[[noreturn]] void Fail(const std::string& path, int error) {
  throw std::runtime_error("cannot write " + QuotedPath(path) + ": " + std::strerror(error));
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash == 0 ? 1 : slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The name of the file `path` leads to once the links of its last part are followed (a link
// in a folder's part is the system's to follow). What cannot be read is left for the open.
std::string FollowLinks(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < kMostLinks; ++hops) {
    struct stat found = {};
    if (lstat(at.c_str(), &found) != 0 || !S_ISLNK(found.st_mode)) return at;
    std::error_code error;
    const std::string link = fs::read_symlink(at, error).string();
    if (error) return at;
    at = link.starts_with('/') ? link : FolderOf(at) + "/" + link;
  }
  return at;
}

fs::path Resolved(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(FollowLinks(path), error);
  fs::path resolved = fs::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : resolved;
}

// Six letters or digits, different at each call and in each process.
std::string RandomSuffix() {
  static unsigned long long state = [] {
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<unsigned long long>(now.tv_nsec) ^ (static_cast<unsigned long long>(getpid()) << 32) ^
           static_cast<unsigned long long>(now.tv_sec);
  }();
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  std::string suffix = ".";
  for (unsigned long long bits = state >> 16; suffix.size() < kSuffixLength; bits /= 62) suffix += kLetters[bits % 62];
  return suffix;
}

constexpr char kAccessList[] = "system.posix_acl_access";  // the ACL, as the system keeps it

// The extended attributes' names of `from` (the system's list: each name ends in NUL), or
// one attribute's value; nothing where it cannot be read.
template <class Read>
std::optional<std::vector<char>> ReadWhole(const Read& read) {
  for (ssize_t size = read(nullptr, 0); size >= 0; size = errno == ERANGE ? read(nullptr, 0) : -1) {
    std::vector<char> bytes(static_cast<std::size_t>(size));
    size = read(bytes.data(), bytes.size());
    if (size >= 0) {
      bytes.resize(static_cast<std::size_t>(size));
      return bytes;
    }
  }
  return std::nullopt;  // none, or not supported; ERANGE: grown meanwhile, asked again
}

// Puts the extended attributes of the file `from` on the file `to` (its ACL among them, with
// the mode bits it holds), as far as the file system and the process may: one the process may
// not set (a security label, a trusted one) is left. An ACL the new file inherited from its
// folder goes, since the old file had its own or none. Returns whether the ACL, if there was
// one, is on the new file.
bool CopyAttributes(const std::string& from, int to) {
  fremovexattr(to, kAccessList);
  const auto names = ReadWhole([&from](char* list, std::size_t size) { return llistxattr(from.c_str(), list, size); });
  bool accessListKept = true;
  for (std::size_t at = 0; names && at < names->size(); at += std::strlen(names->data() + at) + 1) {
    const char* name = names->data() + at;
    const auto value = ReadWhole([&from, name](char* bytes, std::size_t size) { return lgetxattr(from.c_str(), name, bytes, size); });
    const bool copied = value && fsetxattr(to, name, value->data(), value->size(), 0) == 0;
    if (!copied && std::strcmp(name, kAccessList) == 0) accessListKept = false;
  }
  return accessListKept;
}

// Copies what is left of `from` into `to`: 0 or the failure.
int CopyAll(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t written = write(to, buffer + done, static_cast<std::size_t>(got - done));
      if (written < 0 && errno != EINTR) return errno;
      if (written > 0) done += written;
    }
  }
}

// For a file system that can neither rename without replacing nor link (FAT, exFAT): the
// name made afresh, which fails where a file has it, and the temporary file copied into it,
// which then goes. On a failure the half-written file goes; the ending signals wait meanwhile.
int CopyToNewName(int folder, const char* temporary, const char* name) {
  const int from = openat(folder, temporary, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (from < 0) return errno;
  const int to = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (to < 0) {
    const int error = errno;
    close(from);
    return error;
  }
  int error = CopyAll(from, to);
  if (error == 0 && fsync(to) != 0) error = errno;
  if (close(to) != 0 && error == 0 && errno != EINTR) error = errno;
  close(from);
  unlinkat(folder, error == 0 ? temporary : name, 0);
  return error;
}

// Gives the file `temporary` the name `name` unless a file has that name (EEXIST then): 0 or
// the failure. The file written is the one renamed, whatever has been put at `name` meanwhile.
int RenameWithoutReplacing(int folder, const char* temporary, const char* name) {
#ifdef RENAME_NOREPLACE  // a C library without it (the page's) has the hard link alone
  if (renameat2(folder, temporary, folder, name, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A file system that cannot rename so: a hard link never replaces either.
  if (linkat(folder, temporary, folder, name, 0) == 0) {
    unlinkat(folder, temporary, 0);
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  return CopyToNewName(folder, temporary, name);
}

}  // namespace

struct OutputFile::Target : NonCopyable, BufferedWrites<OutputFile::Target> {
  int fd = -1;
  int folder = -1;                   // a replaced file's folder; -1: written through
  std::string name;                  // the replaced file's name in it
  Temporary* temporary = nullptr;    // what is written until it is renamed
  int error = 0;                     // the first failure, told by Commit

  Target() {
    if (openFiles++ > 0) return;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &fileSizeAction);
  }
  ~Target() {
    if (fd >= 0) close(fd);
    if (temporary != nullptr) {
      const EndingSignalsHeld held;
      unlinkat(folder, temporary->name, 0);
      temporary->used = 0;
    }
    if (folder >= 0) close(folder);
    if (--openFiles == 0) sigaction(SIGXFSZ, &fileSizeAction, nullptr);
  }

  void WriteAll(const char* bytes, std::size_t size) {
    while (size > 0 && error == 0) {
      const ssize_t written = write(fd, bytes, size);
      if (written > 0) {
        bytes += written;
        size -= static_cast<std::size_t>(written);
      } else if (written == 0 || errno != EINTR) {
        error = written == 0 ? EIO : errno;
      }
    }
  }

  // The temporary file beside `file`, made with the old file's mode, owner and group (`old`)
  // or as a new file is.
  void Prepare(const std::string& path, const std::string& file, const struct stat* old) {
    name = NameOf(file);
    if (name.empty()) Fail(path, EISDIR);  // "folder/" names a folder
    folder = open(FolderOf(file).c_str(), kFolderAccess | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) Fail(path, errno);
    long longest = fpathconf(folder, _PC_NAME_MAX);
    if (longest <= 0 || longest > NAME_MAX) longest = NAME_MAX;
    const auto longestName = static_cast<std::size_t>(longest);
    if (name.size() > longestName) Fail(path, ENAMETOOLONG);
    // The temporary name is no longer than the longest the folder takes.
    const std::string kept = name.substr(0, std::min(name.size(), longestName - std::min(longestName, kSuffixLength)));

    UndoOnEndingSignal(RemoveTemporaries);
    const EndingSignalsHeld held;
    Temporary* slot = std::find_if(std::begin(temporaries), std::end(temporaries), [](const Temporary& t) { return t.used == 0; });
    if (slot == std::end(temporaries)) throw std::logic_error("too many output files at once");
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
      const std::string temporaryName = kept + RandomSuffix();
      fd = openat(folder, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, old != nullptr ? 0600 : 0666);
      if (fd >= 0) {
        std::memcpy(slot->name, temporaryName.c_str(), temporaryName.size() + 1);
        slot->folder = folder;
        slot->used = 1;
        temporary = slot;
      } else if (errno != EEXIST) {
        Fail(path, errno);
      }
    }
    if (fd < 0) Fail(path, EEXIST);
    if (old == nullptr) return;
    if (fchown(fd, old->st_uid, old->st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
      // The process may set neither: the file is its own, as a new file would be.
    }
    fchmod(fd, old->st_mode & 07777);
    // With an ACL the group's mode bits are its mask, what any entry may have: the new file
    // without the ACL would give all of it to the owning group.
    if (!CopyAttributes(file, fd)) fchmod(fd, old->st_mode & 07707);
  }
};

OutputFile::OutputFile(std::string path) : path_(std::move(path)), target_(std::make_unique<Target>()) {
  Target& target = *target_;
  struct stat found = {};
  if (stat(path_.c_str(), &found) != 0) {
    if (errno != ENOENT) Fail(path_, errno);
    target.Prepare(path_, FollowLinks(path_), nullptr);
    return;
  }
  if (S_ISDIR(found.st_mode)) Fail(path_, EISDIR);
  if (S_ISREG(found.st_mode)) {
    const std::string file = FollowLinks(path_);
    struct stat there = {};
    // A name the system resolves itself (/dev/stdout onto a file) has no folder to write
    // beside in: it is written through.
    if (lstat(file.c_str(), &there) == 0 && there.st_dev == found.st_dev && there.st_ino == found.st_ino) {
      // Replacing a file takes the right to write it, as writing over it would.
      if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) Fail(path_, errno);
      target.Prepare(path_, file, &found);
      return;
    }
  }
  target.fd = open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (S_ISREG(found.st_mode) ? O_TRUNC : 0));
  if (target.fd < 0) Fail(path_, errno);
}

OutputFile::OutputFile(NewFile nameFor) : path_(nameFor(1)), nameFor_(std::move(nameFor)), target_(std::make_unique<Target>()) {
  target_->Prepare(path_, path_, nullptr);
}

OutputFile::~OutputFile() = default;

bool OutputFile::Write(const void* data, std::size_t size) { return target_->Append(data, size); }

void OutputFile::Commit() {
  Target& target = *target_;
  target.Flush();
  if (target.error == 0 && target.temporary != nullptr && fsync(target.fd) != 0) target.error = errno;
  if (close(target.fd) != 0 && target.error == 0 && errno != EINTR) target.error = errno;
  target.fd = -1;
  if (target.error == 0 && target.temporary != nullptr) {
    const EndingSignalsHeld held;
    if (!nameFor_) {
      target.error = renameat(target.folder, target.temporary->name, target.folder, target.name.c_str()) == 0 ? 0 : errno;
    } else {
      for (unsigned n = 2; (target.error = RenameWithoutReplacing(target.folder, target.temporary->name, target.name.c_str())) == EEXIST; ++n) {
        path_ = nameFor_(n);
        target.name = NameOf(path_);
      }
    }
    if (target.error == 0) {
      target.temporary->used = 0;
      target.temporary = nullptr;
    }
  }
  if (target.error != 0) Fail(path_, target.error);
}

namespace {

// A name as a file system that folds case compares it: each character in capitals, as the C
// library has them (a byte that is not UTF-8 stays itself).
std::wstring Folded(const std::string& name) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  const locale_t before = utf8 != static_cast<locale_t>(nullptr) ? uselocale(utf8) : static_cast<locale_t>(nullptr);
  std::wstring folded;
  std::mbstate_t state = {};
  for (std::size_t at = 0; at < name.size();) {
    wchar_t character = 0;
    std::size_t length = std::mbrtowc(&character, name.data() + at, name.size() - at, &state);
    if (length == 0 || length > name.size() - at) {
      character = static_cast<wchar_t>(0xDC00 + static_cast<unsigned char>(name[at]));  // no character's code
      length = 1;
      state = {};
    }
    folded += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(character)));
    at += length;
  }
  if (before != static_cast<locale_t>(nullptr)) uselocale(before);
  return folded;
}

// Whether `folder` finds a name whatever its case (exFAT, FAT, an ext4 folder that folds
// case): a file made there in small letters, looked up in capitals, then removed.
bool FoldsCase(const std::string& folder) {
  const int at = open(folder.c_str(), kFolderAccess | O_DIRECTORY | O_CLOEXEC);
  if (at < 0) return false;
  bool folds = false;
  const EndingSignalsHeld held;  // nothing left behind
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string probe = ".case" + RandomSuffix();
    std::transform(probe.begin(), probe.end(), probe.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const int made = openat(at, probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    if (made < 0 && errno == EEXIST) continue;
    if (made < 0) break;
    close(made);
    std::string capitals = probe;
    std::transform(capitals.begin(), capitals.end(), capitals.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    struct stat found = {};
    folds = fstatat(at, capitals.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0;
    unlinkat(at, probe.c_str(), 0);
    break;
  }
  close(at);
  return folds;
}

// Whether two paths that differ only in the case of some parts lead to one place: each such
// part in a folder that folds case.
bool OneUnderFolding(const fs::path& first, const fs::path& second) {
  std::vector<fs::path> a(first.begin(), first.end());
  std::vector<fs::path> b(second.begin(), second.end());
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Folded(a[i].string()) != Folded(b[i].string())) return false;
  }
  fs::path folder;
  for (std::size_t i = 0; i < a.size(); folder /= a[i++]) {
    if (a[i] != b[i] && !FoldsCase(folder.string())) return false;
  }
  return true;
}

}  // namespace

bool SameFile(const std::string& first, const std::string& second) {
  struct stat a = {};
  struct stat b = {};
  if (stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0) {
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino) return S_ISREG(a.st_mode);
    // A file system in user space may give each spelling of one name an inode of its own.
    if (!S_ISREG(a.st_mode) || !S_ISREG(b.st_mode)) return false;
  }
  const fs::path resolvedFirst = Resolved(first);
  const fs::path resolvedSecond = Resolved(second);
  return resolvedFirst == resolvedSecond || OneUnderFolding(resolvedFirst, resolvedSecond);
}

}  // namespace platform
