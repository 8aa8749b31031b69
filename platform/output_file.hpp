#pragma once

// A file the user named, written whole or not at all; the one place that knows how the
// system replaces a file. What it does with each kind of target:
// - a regular file, or none yet: written beside it under a temporary name, flushed to disk
//   and renamed over it by Commit, so that a failure or a signal leaves the earlier file as
//   it was. The new file keeps the old one's mode and, where the process may set them, its
//   owner and group, its ACL and its extended attributes (never giving the owning group more
//   than the old file did); a hard link to the old file keeps the old contents.
// - a symlink: followed (a link to a link too); the file it names is replaced, the link stays.
// - anything else that exists (a device, a FIFO, a terminal, /dev/stdout): opened and written
//   through; nothing is renamed.
// A target that cannot be written (a folder, a missing folder, a parent that is a file, no
// permission, a name too long) is refused when the object is made, before any work is done.
// A new file (NewFile) is written under a temporary name too, and given its name by Commit
// without replacing anything: the first of its names that no file has.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/non_copyable.hpp"

namespace platform {

class OutputFile : NonCopyable {
 public:
  // Makes `path` ready to write. Throws std::runtime_error "cannot write 'PATH': REASON",
  // REASON the system's.
  explicit OutputFile(std::string path);
  // The names a new file may take, tried in turn from 1; all in one folder.
  using NewFile = std::function<std::string(unsigned n)>;
  // Makes a new file ready to write, refused as the constructor above refuses nameFor(1).
  explicit OutputFile(NewFile nameFor);
  // Without Commit, the temporary file goes and the target stays as it was.
  ~OutputFile();

  // Appends bytes, buffered; false once a write has failed (Commit then tells why).
  bool Write(const void* data, std::size_t size);
  // Delivers what was written: writes out the buffer, and for a replaced file flushes it to
  // disk and renames it over the target. Throws as the constructor does; a replaced target
  // then stays as it was.
  void Commit();

  // The target; for a new file, once committed, the name it took.
  const std::string& Path() const { return path_; }

  struct Target;  // what the system keeps of the file, defined beside the system's calls

 private:
  std::string path_;
  NewFile nameFor_;  // empty for a named target
  std::unique_ptr<Target> target_;
};

// Whether two names given for output name one file that one would replace under the other,
// as the system finds files: one file where both exist (by device and inode, or by volume
// and file index), otherwise one place, the folder each goes into taken as the system
// identifies it (links followed, "." and ".." taken out) and names compared as that folder
// compares them (in a folder that folds case, whatever their case). Where a thing written
// through (a device, a FIFO) is named twice, each output is written through to it, as asked.
bool SameFile(const std::string& first, const std::string& second);

}  // namespace platform
