// Preloaded into a test, this stands in for a file system (FUSE exFAT) that can neither rename
// without replacing nor make hard links: renameat2 fails with EINVAL, link and linkat with
// EPERM, as there.
#include <cerrno>

extern "C" int renameat2(int, const char*, int, const char*, unsigned) {
  errno = EINVAL;
  return -1;
}

extern "C" int linkat(int, const char*, int, const char*, int) {
  errno = EPERM;
  return -1;
}

extern "C" int link(const char*, const char*) {
  errno = EPERM;
  return -1;
}
