#include "platform/devices/window/display_probe.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "platform/non_copyable.hpp"

namespace platform {

namespace {

constexpr std::chrono::seconds kAnswerTime{5};  // for a display server to answer a new connection

using Clock = std::chrono::steady_clock;

enum class Answer { kAnswered, kRefused, kSilent };

// What is left of the time, for poll; never negative.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// Waits for one of the descriptor's events until the deadline; false once the time is up.
bool Await(int fd, short events, Clock::time_point deadline, short& happened) {
  pollfd waited{fd, events, 0};
  int ready = 0;
  do {
    ready = poll(&waited, 1, MsLeft(deadline));
  } while (ready < 0 && errno == EINTR);
  happened = waited.revents;
  return ready > 0;
}

// The opening of a conversation, to which a server answers at once: X's connection setup
// (big-endian, protocol 11.0, no authorisation: a server that wants one still answers, with
// a refusal that SDL's own connection, which brings it, will not get), Wayland's sync on
// the display object.
constexpr std::array<unsigned char, 12> kXSetup{'B', 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<std::uint32_t, 3> kWaylandSync{1, 12U << 16U, 2};

struct Socket : NonCopyable {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ~Socket() {
    if (fd >= 0) close(fd);
  }
};

// A server on a local socket (a name in the abstract namespace where it starts with a zero
// byte), asked in this process: the connection, bounded by the time as a full listening
// queue would otherwise hold it, then the opening and the first byte of the answer.
Answer AskOnSocket(const std::string& place, std::span<const unsigned char> opening, Clock::time_point deadline) {
  sockaddr_un address{};
  if (place.size() >= sizeof address.sun_path) return Answer::kRefused;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, place.data(), place.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + place.size() + (place[0] == '\0' ? 0 : 1));
  const Socket connection;
  const int fd = connection.fd;
  if (fd < 0) return Answer::kRefused;
  const int ms = std::max(1, MsLeft(deadline));
  const timeval limit{ms / 1000, (ms % 1000) * 1000};
  if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) return Answer::kRefused;
  int connected = 0;
  do {
    connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
  } while (connected != 0 && errno == EINTR);
  if (connected != 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Answer::kSilent : Answer::kRefused;
  if (send(fd, opening.data(), opening.size(), MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(opening.size())) {
    return Answer::kRefused;
  }
  short happened = 0;
  if (!Await(fd, POLLIN, deadline, happened)) return Answer::kSilent;
  // All of the answer that has come is read: a socket closed on unread data ends the
  // server's side of it as a reset, not as a client that left.
  std::array<unsigned char, 4096> answer{};
  bool answered = false;
  while ((happened & POLLIN) != 0 && recv(fd, answer.data(), answer.size(), MSG_DONTWAIT) > 0) answered = true;
  return answered ? Answer::kAnswered : Answer::kRefused;
}

// The connection's setup alone, one exchange with the server, as the child below makes it.
bool XAnswers() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool answered = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answered;
}

// Asked in a child, which ends with the answer or is ended once the time is up: for what
// may wait on a name's lookup (a server on another host), which no poll bounds.
Answer AskInChild(bool (*answers)(), Clock::time_point deadline) {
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
  short happened = 0;
  const bool ended = Await(done[0], POLLIN, deadline, happened);
  close(done[0]);
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!ended) return Answer::kSilent;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Answer::kAnswered : Answer::kRefused;
}

// A display on this machine (":0", ":0.1", "unix:0") is asked on its socket, where Xlib
// looks: the abstract name first, then the file. Any other (a host, a protocol) in a child.
Answer AskX(const char* name, Clock::time_point deadline) {
  char* host = nullptr;
  int number = 0;
  int screen = 0;
  const bool parsed = xcb_parse_display(name, &host, &number, &screen) != 0;
  const bool local = parsed && (*host == '\0' || std::strcmp(host, "unix") == 0) && std::strchr(name, '/') == nullptr;
  std::free(host);
  if (!parsed) return Answer::kRefused;
  if (!local) return AskInChild(XAnswers, deadline);
  const std::string file = "/tmp/.X11-unix/X" + std::to_string(number);
  for (const std::string& place : {std::string(1, '\0') + file, file}) {
    const Answer answer = AskOnSocket(place, kXSetup, deadline);
    if (answer != Answer::kRefused) return answer;
  }
  return Answer::kRefused;
}

// The compositor's socket as its library finds it: the name, or the default, in the
// session's runtime folder, or a path. A socket handed down (WAYLAND_SOCKET) is the
// library's alone to read: SDL asks it.
Answer AskWayland(const char* name, Clock::time_point deadline) {
  if (const char* handed = std::getenv("WAYLAND_SOCKET"); handed != nullptr && *handed != '\0') return Answer::kAnswered;
  const std::string display = name != nullptr && *name != '\0' ? name : "wayland-0";
  std::string place = display;
  if (display[0] != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return Answer::kRefused;
    place = std::string(runtime) + "/" + display;
  }
  std::array<unsigned char, sizeof kWaylandSync> sync{};
  std::memcpy(sync.data(), kWaylandSync.data(), sync.size());  // in this machine's byte order, as the protocol has it
  return AskOnSocket(place, sync, deadline);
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
    const Clock::time_point deadline = Clock::now() + kAnswerTime;
    switch (x11 ? AskX(named, deadline) : AskWayland(named, deadline)) {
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
