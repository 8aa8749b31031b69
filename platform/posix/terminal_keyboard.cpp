#include "platform/terminal_keyboard.hpp"

#include <fcntl.h>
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
// Written by the handlers, so that a signal that comes as the wait is about to block still
// wakes it to look at the input again.
int wakeRead = -1;
int wakeWrite = -1;

void RestoreTerminal() {
  if (terminalSaved != 0) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
}

// Whether changing the terminal would stop the program: it is the program's controlling
// terminal and serves another process group (the program runs in the background). A terminal
// that is not the controlling one (after setsid, say) never stops it.
bool InTheBackground() {
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground != -1 && foreground != getpgrp();
}

void Wake() {
  const char byte = 0;
  if (wakeWrite >= 0 && write(wakeWrite, &byte, 1) < 0) {
    // Full: the wait is woken already.
  }
}

// Continued (after Ctrl+Z or a SIGSTOP): the wait's mode again, unless continued in the
// background, where changing the terminal would stop the program once more.
extern "C" void ResumeWaiting(int) {
  const int saved = errno;
  if (terminalSaved != 0 && !InTheBackground()) tcsetattr(STDIN_FILENO, TCSANOW, &waitingTerminal);
  Wake();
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
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead = wake[0];
    wakeWrite = wake[1];
  }
  // A program started in the background leaves the terminal alone: changing it would stop it.
  if (isatty(STDIN_FILENO) == 0 || InTheBackground() || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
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
  if (terminalSaved != 0) {
    sigaction(SIGTSTP, &previousStop, nullptr);
    sigaction(SIGCONT, &previousContinue, nullptr);
    RestoreTerminal();
    terminalSaved = 0;
  }
  if (wakeRead >= 0) {
    close(wakeRead);
    close(wakeWrite);
    wakeRead = wakeWrite = -1;
  }
}

bool TerminalKeyboard::InputWaiting(int timeoutMs) {
  pollfd polled[] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead, POLLIN, 0}};
  const int ready = poll(polled, wakeRead >= 0 ? 2 : 1, timeoutMs);
  if (ready > 0 && polled[1].revents != 0) {
    char drained[64];
    while (read(wakeRead, drained, sizeof drained) > 0) {
    }
  }
  // Data, end of file, a hung-up pipe or no standard input at all: nothing more will come,
  // so the wait is over.
  return ready > 0 && (polled[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace platform
