#include "platform/posix/ending_signals.hpp"

#include <cstddef>
#include <csignal>
#include <iterator>
#include <stdexcept>

namespace platform {

namespace {

// Every signal whose default ends the program and that can be caught, but SIGXFSZ, which is
// ignored while a file is being written (see OutputFile), and the real-time ones beside.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,
                                  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,   SIGXCPU, SIGVTALRM,
                                  SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
                                  SIGSTKFLT,
#endif
#ifdef SIGPWR
                                  SIGPWR,
#endif
};

// Shared with the handler, hence plain globals, filled before the handlers can see them.
SignalUndo undos[4];
volatile std::sig_atomic_t undoCount = 0;
struct sigaction previousActions[NSIG];  // what took each signal before: the default, or a handler
                                         // such as a sanitizer's
// The handler's own stack, so that it runs even when a stack overflow raised SIGSEGV.
alignas(16) char handlerStack[64 * 1024];

template <class Each>
void ForEachEndingSignal(const Each& each) {
  for (const int signal : kEndingSignals) each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  ForEachEndingSignal([&signals](int signal) { sigaddset(&signals, signal); });
  return signals;
}

// Only what is async-signal-safe, since a fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT,
// SIGTRAP, SIGSYS) may have struck anywhere.
extern "C" void UndoAndEnd(int signal) {
  for (std::sig_atomic_t i = undoCount; i > 0; --i) undos[i - 1]();
  sigaction(signal, &previousActions[signal], nullptr);
  // Held while the handler runs, the signal is delivered again as it returns, now as before: by
  // default it ends the program with the signal's status (and core file), as if never caught.
  raise(signal);
}

void InstallHandlers() {
  stack_t stack = {};
  stack.ss_sp = handlerStack;
  stack.ss_size = sizeof handlerStack;
  sigaltstack(&stack, nullptr);
  struct sigaction handler = {};
  handler.sa_handler = UndoAndEnd;
  handler.sa_flags = SA_ONSTACK;
  handler.sa_mask = EndingSignals();
  ForEachEndingSignal([&handler](int signal) {
    struct sigaction& previous = previousActions[signal];
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) sigaction(signal, &handler, nullptr);
  });
}

}  // namespace

void UndoOnEndingSignal(SignalUndo undo) {
  const EndingSignalsHeld held;
  for (std::sig_atomic_t i = 0; i < undoCount; ++i) {
    if (undos[i] == undo) return;
  }
  if (static_cast<std::size_t>(undoCount) == std::size(undos)) throw std::logic_error("too many signal undos");
  if (undoCount == 0) InstallHandlers();
  undos[undoCount] = undo;
  undoCount = undoCount + 1;
}

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t signals = EndingSignals();
  sigprocmask(SIG_BLOCK, &signals, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace platform
