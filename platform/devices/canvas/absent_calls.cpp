// The page's C library declares these calls but has none of them: here they fail as on a
// system whose files carry no extended attributes and whose signals have no stack of their
// own, which is what the page's memory file system is.
#include <errno.h>
#include <signal.h>
#include <sys/xattr.h>

extern "C" {

ssize_t llistxattr(const char*, char*, size_t) {
  errno = ENOTSUP;
  return -1;
}

ssize_t lgetxattr(const char*, const char*, void*, size_t) {
  errno = ENOTSUP;
  return -1;
}

int fsetxattr(int, const char*, const void*, size_t, int) {
  errno = ENOTSUP;
  return -1;
}

int fremovexattr(int, const char*) {
  errno = ENOTSUP;
  return -1;
}

int sigaltstack(const stack_t*, stack_t*) {
  errno = ENOSYS;
  return -1;
}

}  // extern "C"
