#include "platform/posix/ending_signals.hpp"

#include <cstddef>
#include <csignal>
#include <iterator>
#include <stdexcept>

namespace platform {

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};

// Shared with the handler, hence plain globals, filled before the handlers can see them.
SignalUndo undos[4];
volatile std::sig_atomic_t undoCount = 0;

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : kEndingSignals) sigaddset(&signals, signal);
  return signals;
}

extern "C" void UndoAndEnd(int signal) {
  for (std::sig_atomic_t i = undoCount; i > 0; --i) undos[i - 1]();
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  // Held while the handler runs, the signal is delivered again as it returns, now by default.
  raise(signal);
}

void InstallHandlers() {
  struct sigaction handler = {};
  handler.sa_handler = UndoAndEnd;
  handler.sa_mask = EndingSignals();
  for (const int signal : kEndingSignals) {
    struct sigaction previous = {};
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) sigaction(signal, &handler, nullptr);
  }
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
