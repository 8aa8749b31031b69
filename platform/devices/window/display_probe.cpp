#include "platform/devices/window/display_probe.hpp"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

namespace platform {

namespace {

constexpr std::chrono::seconds kAnswerTime{5};  // for a display server to answer a new connection

bool XAnswers() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

// The compositor's library is SDL's to load; the child asks it by name, as SDL does.
bool WaylandAnswers() {
  void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  using Connect = void* (*)(const char*);
  using Roundtrip = int (*)(void*);
  using Disconnect = void (*)(void*);
  const auto connect = reinterpret_cast<Connect>(dlsym(library, "wl_display_connect"));
  const auto roundtrip = reinterpret_cast<Roundtrip>(dlsym(library, "wl_display_roundtrip"));
  const auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "wl_display_disconnect"));
  if (connect == nullptr || roundtrip == nullptr || disconnect == nullptr) return false;
  void* display = connect(nullptr);
  if (display == nullptr) return false;
  const bool answered = roundtrip(display) >= 0;
  disconnect(display);
  return answered;
}

enum class Answer { kAnswered, kRefused, kSilent };

// Asked in a child, which ends with the answer or is ended once the time is up.
Answer Ask(bool (*answers)()) {
  int done[2];
  if (pipe2(done, O_CLOEXEC) != 0) return Answer::kRefused;  // then SDL finds out itself
  const pid_t child = fork();
  if (child < 0) {
    close(done[0]);
    close(done[1]);
    return Answer::kRefused;
  }
  if (child == 0) {
    close(done[0]);
    _exit(answers() ? 0 : 1);  // the pipe closes with the child
  }
  close(done[1]);
  pollfd ended{done[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
  int ready = 0;
  do {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    ready = poll(&ended, 1, static_cast<int>(std::max<long long>(0, left.count())));
  } while (ready < 0 && errno == EINTR);
  close(done[0]);
  if (ready == 0) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (ready == 0) return Answer::kSilent;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Answer::kAnswered : Answer::kRefused;
}

}  // namespace

std::optional<std::string> SilentDisplay(std::string_view drivers) {
  bool silent = false;
  while (!drivers.empty()) {
    const std::size_t comma = drivers.find(',');
    const std::string_view driver = drivers.substr(0, comma);
    drivers = comma == std::string_view::npos ? std::string_view() : drivers.substr(comma + 1);
    bool (*answers)() = driver == "x11" ? XAnswers : driver == "wayland" ? WaylandAnswers : nullptr;
    if (answers == nullptr) continue;
    const Answer answer = Ask(answers);
    if (answer == Answer::kAnswered) return std::nullopt;
    silent = silent || answer == Answer::kSilent;
  }
  if (!silent) return std::nullopt;
  return "the display server did not answer within " + std::to_string(kAnswerTime.count()) + " s";
}

}  // namespace platform
