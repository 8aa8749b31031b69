#include "platform/module_file.hpp"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/non_copyable.hpp"

namespace platform {

namespace {

class OpenFile : NonCopyable {
 public:
  explicit OpenFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  int Fd() const { return fd_; }

  // Whether `size` bytes at `offset` were read whole.
  bool Read(void* into, std::size_t size, std::uint64_t offset) const {
    return pread(fd_, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
  }

 private:
  int fd_;
};

std::string Truncated(std::uint64_t size, std::uint64_t needed) {
  return "cut short: " + std::to_string(size) + " bytes, where its headers need " + std::to_string(needed);
}

// The program headers of an ELF file of one class: each part it maps must lie in the file.
template <class Header, class ProgramHeader>
std::string SegmentsProblem(const OpenFile& file, std::uint64_t size) {
  Header header = {};
  if (!file.Read(&header, sizeof header, 0)) return Truncated(size, sizeof header);
  if (header.e_phentsize != sizeof(ProgramHeader)) return "not a module: program headers of " + std::to_string(header.e_phentsize) + " bytes";
  const std::uint64_t headersEnd = std::uint64_t{header.e_phoff} + std::uint64_t{header.e_phnum} * sizeof(ProgramHeader);
  if (headersEnd > size) return Truncated(size, headersEnd);
  std::vector<ProgramHeader> segments(header.e_phnum);
  if (!file.Read(segments.data(), segments.size() * sizeof(ProgramHeader), header.e_phoff)) return Truncated(size, headersEnd);
  std::uint64_t needed = 0;
  for (const ProgramHeader& segment : segments) {
    if (segment.p_type != PT_LOAD) continue;
    const std::uint64_t end = std::uint64_t{segment.p_offset} + std::uint64_t{segment.p_filesz};
    if (end < segment.p_offset) return "not a module: a segment past any file's end";
    if (end > needed) needed = end;
  }
  return needed > size ? Truncated(size, needed) : std::string();
}

}  // namespace

std::string ModuleFileProblem(const std::string& path) {
  const OpenFile file(path);  // without waiting, should it be a FIFO
  if (file.Fd() < 0) return std::strerror(errno);
  struct stat found = {};
  if (fstat(file.Fd(), &found) != 0) return std::strerror(errno);
  if (!S_ISREG(found.st_mode)) return "not a regular file";
  const auto size = static_cast<std::uint64_t>(found.st_size);
  unsigned char ident[EI_NIDENT] = {};
  if (!file.Read(ident, sizeof ident, 0) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return "not a module: no ELF header";
  if (ident[EI_DATA] != (std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB)) return "not a module: another byte order";
  if (ident[EI_CLASS] == ELFCLASS64) return SegmentsProblem<Elf64_Ehdr, Elf64_Phdr>(file, size);
  if (ident[EI_CLASS] == ELFCLASS32) return SegmentsProblem<Elf32_Ehdr, Elf32_Phdr>(file, size);
  return "not a module: an ELF class of no system";
}

}  // namespace platform
