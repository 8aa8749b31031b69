#include "platform/devices/snapshot/terminal_keyboard.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/posix/ending_signals.hpp"

namespace platform {

namespace {

// Shared with the signal handlers, hence plain globals.
termios savedTerminal;  // as the program found it
termios waitingTerminal;  // single keys, no echo
volatile std::sig_atomic_t terminalSaved = 0;
struct sigaction previousStop;
struct sigaction previousContinue;

void RestoreTerminal() {
  if (terminalSaved != 0) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
}

// Continued (after Ctrl+Z or a SIGSTOP): the wait's mode again, unless continued in the
// background, where changing the terminal would stop the program once more.
extern "C" void ResumeWaiting(int) {
  const int saved = errno;
  if (terminalSaved != 0 && tcgetpgrp(STDIN_FILENO) == getpgrp()) tcsetattr(STDIN_FILENO, TCSANOW, &waitingTerminal);
  errno = saved;
}

// Ctrl+Z: the terminal as it was while the program is stopped, as the shell expects it.
extern "C" void RestoreAndStop(int) {
  const int saved = errno;
  RestoreTerminal();
  struct sigaction stop = {};
  struct sigaction self = {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &self);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stops here until continued
  sigaction(SIGTSTP, &self, nullptr);
  ResumeWaiting(SIGCONT);  // also where the stop was discarded (an orphaned process group)
  errno = saved;
}

// Unless the signal was ignored when the program started: then it stays ignored.
void Handle(int signal, void (*handler)(int), struct sigaction& previous) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signal, nullptr, &previous);
  if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
}

}  // namespace

TerminalKeyboard::TerminalKeyboard() {
  // A program started in the background leaves the terminal alone: changing it would stop it.
  if (isatty(STDIN_FILENO) == 0 || tcgetpgrp(STDIN_FILENO) != getpgrp() || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) {
    return;
  }
  waitingTerminal = savedTerminal;
  waitingTerminal.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  waitingTerminal.c_cc[VMIN] = 1;
  waitingTerminal.c_cc[VTIME] = 0;
  UndoOnEndingSignal(RestoreTerminal);
  terminalSaved = 1;
  Handle(SIGTSTP, RestoreAndStop, previousStop);
  Handle(SIGCONT, ResumeWaiting, previousContinue);
  // TCSANOW keeps what was typed ahead in the input queue.
  tcsetattr(STDIN_FILENO, TCSANOW, &waitingTerminal);
}

TerminalKeyboard::~TerminalKeyboard() {
  if (terminalSaved == 0) return;
  sigaction(SIGTSTP, &previousStop, nullptr);
  sigaction(SIGCONT, &previousContinue, nullptr);
  RestoreTerminal();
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
