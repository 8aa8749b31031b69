#include "tests/support/x_server.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/process.hpp"

namespace testing_support {

namespace {

using namespace std::chrono_literals;

constexpr char kManagerReady[] = "_CURVEPLOTS_MANAGER_READY";  // a root property

extern "C" int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

bool OnPath(const char* tool) { return RunProcess(Shell("command -v \"$1\"", {tool})).exitCode == 0; }

// A program of the server's own, stopped with it and by the kernel should the test process
// die first; its output is thrown away.
pid_t StartHelper(const char* const* argv, int keepFd = -1) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    if (keepFd >= 0) dup2(keepFd, 3);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], const_cast<char**>(argv));
    _exit(127);
  }
  return pid;
}

void StopHelper(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

std::string XServer::MissingTools(bool managed) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) return "Xvfb and xdotool are needed (tools/install-deps)";
  if (managed && (!OnPath("openbox") || !OnPath("xprop"))) return "openbox and xprop are needed (tools/install-deps)";
  return "";
}

XServer::XServer(const std::string& size, bool managed) {
  int ready[2];
  if (pipe(ready) != 0) return;
  const std::string screen = size + "x24";
  const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
  pid_ = StartHelper(argv, ready[1]);
  close(ready[1]);
  std::string number;
  char c = 0;
  while (pid_ > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  for (int i = 0; i < 100 && display_ == nullptr; ++i) {
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) std::this_thread::sleep_for(50ms);
  }
  XSetErrorHandler(IgnoreXErrors);
  if (managed && display_ != nullptr) {
    // openbox says it is the manager (_NET_SUPPORTING_WM_CHECK) well before it takes windows
    // in: a window mapped meanwhile may stay unmapped for good, its request stranded in the
    // manager's own queue. The command it is given to run at start runs once it manages
    // windows, and sets a property of the root's: the sign it is ready.
    setenv("DISPLAY", name_.c_str(), 1);  // for the manager only: the programs get theirs from Variable()
    const std::string sayReady = std::string("xprop -root -f ") + kManagerReady + " 32c -set " + kManagerReady + " 1";
    const char* manager[] = {"openbox", "--sm-disable", "--startup", sayReady.c_str(), nullptr};
    manager_ = StartHelper(manager);
    unsetenv("DISPLAY");
    const Atom managerReady = XInternAtom(display_, kManagerReady, False);
    if (!WaitFor([&] { return Property(DefaultRootWindow(display_), managerReady, XA_CARDINAL, 1).has_value(); }, 60s)) StopHelper(manager_);
  }
}

void XServer::Stop() {
  StopHelper(manager_);
  if (display_ != nullptr) XCloseDisplay(display_);
  display_ = nullptr;
  StopHelper(pid_);
}

std::vector<pid_t> XServer::Pids() const {
  return manager_ > 0 ? std::vector<pid_t>{pid_, manager_} : std::vector<pid_t>{pid_};
}

std::optional<Window> XServer::FindWindow(const std::string& program) const {
  return FindBelow(DefaultRootWindow(display_), [&](const std::string& title) { return title.starts_with(program + " - "); });
}

bool XServer::AnyFinished() const {
  return FindBelow(DefaultRootWindow(display_), [](const std::string& title) { return title.ends_with(" - finished: press any key"); }).has_value();
}

std::string XServer::Title(Window window) const {
  char* name = nullptr;
  if (XFetchName(display_, window, &name) == 0 || name == nullptr) return "";
  std::string title = name;
  XFree(name);
  return title;
}

Geometry XServer::Place(Window window) const {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

Frame XServer::FrameOf(Window window) const {
  const auto extents = Property(window, XInternAtom(display_, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 4);
  if (!extents) return {0, 0, 0, 0};
  return {(*extents)[0], (*extents)[1], (*extents)[2], (*extents)[3]};
}

void XServer::Resize(Window window, int width, int height) const {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

std::optional<Image> XServer::Capture(Window window) const {
  XWindowAttributes attributes{};
  if (window == 0 || XGetWindowAttributes(display_, window, &attributes) == 0) return std::nullopt;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  Image shot{attributes.width, attributes.height, {}};
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) shot.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
  }
  XDestroyImage(image);
  return shot;
}

void XServer::Close(Window window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

void XServer::Type(Window window, const char* key) const {
  const std::string id = std::to_string(window);
  RunProcess({"xdotool", {"windowfocus", "--sync", id}, {Variable()}});
  RunProcess({"xdotool", {"key", key}, {Variable()}});
}

std::optional<Window> XServer::FindBelow(Window window, const std::function<bool(const std::string&)>& titled) const {
  if (titled(Title(window))) return window;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::optional<Window> found;
  if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return found;
  for (unsigned i = 0; i < count && !found; ++i) found = FindBelow(children[i], titled);
  if (children != nullptr) XFree(children);
  return found;
}

std::optional<std::vector<long>> XServer::Property(Window window, Atom name, Atom type, unsigned long count) const {
  Atom actualType = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  std::optional<std::vector<long>> values;
  if (XGetWindowProperty(display_, window, name, 0, static_cast<long>(count), False, type, &actualType, &format, &items,
                         &left, &data) == Success &&
      actualType == type && format == 32 && items == count) {
    const long* longs = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as longs
    values.emplace(longs, longs + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

}  // namespace testing_support
