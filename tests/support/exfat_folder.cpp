#include "tests/support/exfat_folder.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>

namespace testing_support {

ExfatFolder::ExfatFolder() {
  if (geteuid() != 0) {
    missing_ = "root, to mount a file system";
    return;
  }
  if (access("/dev/fuse", R_OK | W_OK) != 0) {
    missing_ = "/dev/fuse";
    return;
  }
  const std::string mountPoint = temp_.Path() + "/mounted";
  std::filesystem::create_directory(mountPoint);
  // The loop device goes again when the mount fails. The daemon the mount leaves running gets
  // no descriptor of this process's: the shell starts with none but its own.
  const std::string script =
      "exec >\"$0/said\" 2>&1 </dev/null; truncate -s 16M \"$0/exfat.img\" && mkfs.exfat \"$0/exfat.img\" || exit 3; "
      "device=$(losetup -f --show \"$0/exfat.img\") || exit 4; mount.exfat-fuse \"$device\" \"$1\" || { losetup -d \"$device\"; exit 5; }; "
      "echo \"$device\" >\"$0/device\"";
  const pid_t shell = fork();
  if (shell == 0) {
    for (int descriptor = 3; descriptor < 1024; ++descriptor) close(descriptor);
    execlp("sh", "sh", "-c", script.c_str(), temp_.Path().c_str(), mountPoint.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (shell > 0 && waitpid(shell, &status, 0) < 0 && errno == EINTR) {
  }
  const auto said = [this](const char* file) {
    std::ifstream text(temp_.Path() + "/" + file);
    std::string line;
    std::getline(text, line);
    return line;
  };
  switch (shell > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1) {
    case 0:
      device_ = said("device");
      mounted_ = mountPoint;
      return;
    case 3:
      missing_ = "mkfs.exfat (exfatprogs): " + said("said");
      return;
    case 4:
      missing_ = "a free loop device: " + said("said");
      return;
    default:
      missing_ = "mount.exfat-fuse (exfat-fuse), or a system that lets it mount: " + said("said");
      return;
  }
}

ExfatFolder::~ExfatFolder() {
  if (mounted_.empty()) return;
  RunProcess({"umount", {mounted_}, {}});
  RunProcess({"losetup", {"-d", device_}, {}});
}

}  // namespace testing_support
