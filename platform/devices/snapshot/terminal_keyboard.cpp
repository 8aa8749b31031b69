#include "platform/devices/snapshot/terminal_keyboard.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

namespace platform {

namespace {

constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Shared with the signal handler, hence plain globals.
termios savedTerminal;
volatile std::sig_atomic_t terminalSaved = 0;
struct sigaction previousActions[3];

void RestoreTerminal() {
  if (terminalSaved != 0) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
}

extern "C" void RestoreAndReraise(int signal) {
  RestoreTerminal();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

TerminalKeyboard::TerminalKeyboard() {
  // A program started in the background leaves the terminal alone: changing it would stop it.
  if (isatty(STDIN_FILENO) == 0 || tcgetpgrp(STDIN_FILENO) != getpgrp() || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) {
    return;
  }
  termios raw = savedTerminal;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  terminalSaved = 1;
  for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
    struct sigaction action = {};
    action.sa_handler = RestoreAndReraise;
    sigemptyset(&action.sa_mask);
    sigaction(kRestoringSignals[i], nullptr, &previousActions[i]);
    if (previousActions[i].sa_handler != SIG_IGN) sigaction(kRestoringSignals[i], &action, nullptr);
  }
  // TCSANOW keeps what was typed ahead in the input queue.
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

TerminalKeyboard::~TerminalKeyboard() {
  if (terminalSaved == 0) return;
  RestoreTerminal();
  for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) sigaction(kRestoringSignals[i], &previousActions[i], nullptr);
  terminalSaved = 0;
}

bool TerminalKeyboard::InputWaiting(int timeoutMs) {
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&input, 1, timeoutMs);
  // Data, end of file, a hung-up pipe or no standard input at all: nothing more will come,
  // so the wait is over.
  return ready > 0 && (input.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace platform
