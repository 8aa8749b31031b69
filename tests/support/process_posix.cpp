#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/process.hpp"

extern char** environ;

namespace testing_support {

const char* const kNoInput = "/dev/null";

namespace {

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) merged.emplace_back(*entry);
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('=') + 1);
    std::erase_if(merged, [&name](const std::string& e) { return e.rfind(name, 0) == 0; });
    if (change.size() > name.size()) merged.push_back(change);
  }
  return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Child::Child(const Launch& launch) {
  // Closed on exec: the program gets its ends as 1 and 2 alone, and no other program started
  // meanwhile gets a copy that would keep its outputs open after it ends.
  int outPipe[2];
  int errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    const int error = errno;
    close(outPipe[0]);
    close(outPipe[1]);
    throw std::runtime_error(std::string("pipe: ") + std::strerror(error));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, launch.inputPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  if (!launch.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.folder.c_str());
  std::vector<std::string> environment = MergedEnvironment(launch.environment);
  std::vector<std::string> arguments = {launch.program};
  arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<char*> envp = Pointers(environment);
  std::vector<char*> argv = Pointers(arguments);
  const int spawned = posix_spawnp(&pid_, launch.program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  outputs_[0] = outPipe[0];
  outputs_[1] = errPipe[0];
  if (spawned != 0) {
    CloseOutputs();
    throw std::runtime_error("cannot start " + launch.program + ": " + std::strerror(spawned));
  }
}

bool Child::Collect(milliseconds timeout) {
  const int fds[2] = {static_cast<int>(outputs_[0]), static_cast<int>(outputs_[1])};
  pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
  if (fds[0] < 0 && fds[1] < 0) return false;
  if (poll(polled, 2, static_cast<int>(timeout.count())) <= 0) return true;
  std::string* sinks[2] = {&result_.out, &result_.err};
  for (int i = 0; i < 2; ++i) {
    if (fds[i] < 0 || polled[i].revents == 0) continue;
    char buffer[4096];
    const ssize_t n = read(fds[i], buffer, sizeof buffer);
    if (n > 0) {
      sinks[i]->append(buffer, static_cast<std::size_t>(n));
    } else {
      close(fds[i]);
      outputs_[i] = -1;
    }
  }
  return outputs_[0] >= 0 || outputs_[1] >= 0;
}

void Child::CloseOutputs() {
  for (std::intptr_t& fd : outputs_) {
    if (fd >= 0) close(static_cast<int>(fd));
    fd = -1;
  }
}

bool Child::Reap(bool wait) {
  int status = 0;
  if (!reaped_ && waitpid(pid_, &status, wait ? 0 : WNOHANG) == pid_) {
    reaped_ = true;
    if (WIFEXITED(status)) result_.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
  }
  return reaped_;
}

void Child::Kill() { kill(pid_, SIGKILL); }

double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  for (int i = 0; i < 13; ++i) stat >> field;  // utime and stime are the 14th and 15th fields
  double user = 0;
  double system = 0;
  stat >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Every thread's time on a processor and waiting in its run queue, where the system keeps them;
// a thread that has just ended counts no more.
double DemandSeconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  bool kept = false;
  double nanoseconds = 0;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    double running = 0;
    double waiting = 0;
    if (!(schedstat >> running >> waiting)) continue;
    kept = true;
    nanoseconds += running + waiting;
  }
  return kept ? nanoseconds * 1e-9 : CpuSeconds(pid);
}

std::vector<std::string> Preloading(const std::string& path) {
  const std::filesystem::path library = path;
  return {"LD_PRELOAD=" + library.filename().string(), "LD_LIBRARY_PATH=" + library.parent_path().string()};
}

long Wakeups(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  long switches = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.find("ctxt_switches:") != std::string::npos) switches += std::stol(line.substr(line.find(':') + 1));
  }
  return switches;
}

std::string MappedFiles(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  if (!maps) throw std::runtime_error("cannot read the maps of process " + std::to_string(pid));
  return {std::istreambuf_iterator<char>(maps), {}};
}

void SetVariable(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

TempFolder::TempFolder() : owner_(getpid()) {
  const char* base = std::getenv("TMPDIR");
  path_ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/curveplots-test-XXXXXX";
  if (mkdtemp(path_.data()) == nullptr) throw std::runtime_error(path_ + ": " + std::strerror(errno));
}

TempFolder::~TempFolder() {
  if (getpid() != owner_) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
