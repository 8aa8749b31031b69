#include "platform/devices/window/display_probe.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

constexpr std::chrono::seconds kAnswerTime{5};  // for a display server to answer a new connection

// The connection's setup alone, one exchange with the server.
bool XAnswers() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool answered = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answered;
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

std::optional<std::string> DisplayProblem(std::string_view drivers) {
  std::optional<std::string> problem;
  while (!drivers.empty()) {
    const std::size_t comma = drivers.find(',');
    const std::string_view driver = drivers.substr(0, comma);
    drivers = comma == std::string_view::npos ? std::string_view() : drivers.substr(comma + 1);
    const bool x11 = driver == "x11";
    if (!x11 && driver != "wayland") continue;
    const char* named = std::getenv(x11 ? "DISPLAY" : "WAYLAND_DISPLAY");
    const bool unset = named == nullptr || *named == '\0';
    if (x11 && unset) {  // Wayland has a default; X has none
      problem = problem.value_or("DISPLAY is not set");
      continue;
    }
    switch (Ask(x11 ? XAnswers : WaylandAnswers)) {
      case Answer::kAnswered:
        return std::nullopt;
      case Answer::kRefused:
        problem = problem.value_or(x11 ? "cannot connect to the X server that DISPLAY names"
                                       : "cannot connect to the Wayland compositor");
        break;
      case Answer::kSilent:
        problem = "the display server did not answer within " + std::to_string(kAnswerTime.count()) + " s";
        break;
    }
  }
  return problem;
}

}  // namespace platform
