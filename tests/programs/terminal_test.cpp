// Headless, on a terminal: the keystroke that ends the wait stays for whatever reads the
// terminal next, and the terminal's settings come back however the run ends.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <utmp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/process.hpp"

namespace {

using namespace std::chrono_literals;

// A terminal as a shell leaves it: line editing, echo, and Ctrl+C, Ctrl+\ and Ctrl+Z as signals.
termios CookedTerminal() {
  termios settings{};
  cfmakeraw(&settings);
  settings.c_iflag |= ICRNL;
  settings.c_oflag |= OPOST | ONLCR;
  settings.c_lflag |= ICANON | ECHO | ISIG;
  settings.c_cc[VINTR] = 3;
  settings.c_cc[VQUIT] = 28;
  settings.c_cc[VSUSP] = 26;
  return settings;
}

// Every setting `stty -a` shows.
void ExpectTheSameSettings(const termios& after, const termios& before) {
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  for (std::size_t i = 0; i < NCCS; ++i) EXPECT_EQ(after.c_cc[i], before.c_cc[i]) << "control character " << i;
}

// Long enough for the slowest build on a loaded machine; the normal path takes a fraction of a second.
constexpr auto kPatience = 60s;

// Waits until the terminal is switched to single keys without echo.
bool WaitsForAKey(int terminal) {
  for (const auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
    termios now{};
    tcgetattr(terminal, &now);
    if ((now.c_lflag & (ICANON | ECHO)) == 0) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// The status the child ended with; one still running is a failure, and is killed.
int WaitForExit(pid_t child) {
  int status = 0;
  for (const auto end = std::chrono::steady_clock::now() + kPatience; waitpid(child, &status, WNOHANG) == 0;) {
    if (std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << "still running after " << kPatience.count() << " s";
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  return status;
}

class OnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    termios settings = CookedTerminal();
    snapshot_ = temp_.Path() + "/shot.png";
    // Our side keeps the terminal open, so that what is typed outlives the program.
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, &settings, nullptr), 0);
    tcgetattr(slave_, &before_);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      close(master_);
      if (login_tty(dup(slave_)) != 0) _exit(126);
      const rlimit noCore{0, 0};  // ended by SIGQUIT, it leaves no core file
      setrlimit(RLIMIT_CORE, &noCore);
      setenv("BGI_SNAPSHOT", snapshot_.c_str(), 1);
      for (const auto& [name, value] : ExtraSettings()) setenv(name, value, 1);
      execl(BANDPLOT_PATH, "bandplot", nullptr);
      _exit(127);
    }
  }
  virtual std::vector<std::pair<const char*, const char*>> ExtraSettings() const { return {}; }
  void TearDown() override {
    if (pid_ > 0) kill(pid_, SIGKILL), waitpid(pid_, nullptr, 0);
    close(slave_);
    close(master_);
  }

  termios Settings() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now;
  }
  bool WaitsForAKey() const { return ::WaitsForAKey(slave_); }
  int WaitForExit() {
    const int status = ::WaitForExit(pid_);
    pid_ = -1;
    return status;
  }
  testing_support::TempFolder temp_;
  std::string snapshot_;
  termios before_{};  // as the program found it
  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;
};

TEST_F(OnTerminal, TheKeystrokeEndsTheWaitAndStaysToBeRead) {
  ASSERT_TRUE(WaitsForAKey());
  // Once the drawing is done, waiting costs almost no processor time: it sleeps until the key.
  testing_support::WaitUntilIdle(pid_);
  const double before = testing_support::CpuSeconds(pid_);
  const long wakeupsBefore = testing_support::Wakeups(pid_);
  std::this_thread::sleep_for(2s);
  EXPECT_LT(testing_support::CpuSeconds(pid_) - before, 0.1) << "more than 5% of a core while waiting";
  EXPECT_LT(testing_support::Wakeups(pid_) - wakeupsBefore, 5) << "woken again and again to look for a key";

  ASSERT_EQ(write(master_, "q", 1), 1);
  const int status = WaitForExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(access(snapshot_.c_str(), F_OK), 0);
  const termios after = Settings();
  EXPECT_NE(after.c_lflag & ICANON, 0U) << "line editing is back";
  EXPECT_NE(after.c_lflag & ECHO, 0U) << "echo is back";

  // The key is still in the terminal's input for the next reader.
  termios single = after;
  single.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  single.c_cc[VMIN] = 0;
  single.c_cc[VTIME] = 5;
  tcsetattr(slave_, TCSANOW, &single);
  char key = 0;
  EXPECT_EQ(read(slave_, &key, 1), 1);
  EXPECT_EQ(key, 'q');
}

// After setsid the terminal on standard input is not the program's controlling one: nothing
// can stop the program for changing it, so one key still ends the wait, and is not echoed.
TEST(OnATerminalThatIsNotTheControllingOne, OneKeyEndsTheWaitAndIsNotEchoed) {
  const testing_support::TempFolder temp;
  const std::string snapshot = temp.Path() + "/shot.png";
  termios settings = CookedTerminal();
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, &settings, nullptr), 0);
  termios before{};
  tcgetattr(slave, &before);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(master);
    // A session of its own and no controlling terminal: the terminal is only its standard streams.
    if (setsid() < 0) _exit(126);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) dup2(slave, fd);
    close(slave);
    setenv("BGI_SNAPSHOT", snapshot.c_str(), 1);
    execl(BANDPLOT_PATH, "bandplot", nullptr);
    _exit(127);
  }
  ASSERT_TRUE(WaitsForAKey(slave));
  ASSERT_EQ(write(master, "q", 1), 1);
  const int status = WaitForExit(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(access(snapshot.c_str(), F_OK), 0);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  std::string shown;
  char buffer[512];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
  EXPECT_EQ(shown.find('q'), std::string::npos) << "the key was echoed: " << shown;
  termios after{};
  tcgetattr(slave, &after);
  ExpectTheSameSettings(after, before);
  close(slave);
  close(master);
}

TEST_F(OnTerminal, AnInterruptedRunPutsTheTerminalBack) {
  ASSERT_TRUE(WaitsForAKey());
  ASSERT_EQ(write(master_, "\x03", 1), 1);  // Ctrl+C
  const int status = WaitForExit();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_NE(Settings().c_lflag & ICANON, 0U);
  EXPECT_NE(Settings().c_lflag & ECHO, 0U);
}

TEST_F(OnTerminal, SigquitPutsTheTerminalBackBeforeItEndsTheRun) {
  ASSERT_TRUE(WaitsForAKey());
  ASSERT_EQ(write(master_, "\x1C", 1), 1);  // Ctrl+\ (quit)
  const int status = WaitForExit();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGQUIT);
  ExpectTheSameSettings(Settings(), before_);
}

// Every signal whose default ends the program, those a fault raises too: the temporary file
// goes, the terminal is as it was, and the status is the signal's.
class OnTerminalEndedBy : public OnTerminal, public ::testing::WithParamInterface<int> {
 protected:
  std::vector<std::pair<const char*, const char*>> ExtraSettings() const override {
    // A sanitizer's own report of a fault is not what is tested here.
    static const std::string sanitizer =
        std::string(std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "") + ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
    return {{"ASAN_OPTIONS", sanitizer.c_str()}};
  }
};

TEST_P(OnTerminalEndedBy, TheSignalLeavesNoTemporaryFileAndTheTerminalAsItWas) {
  ASSERT_TRUE(WaitsForAKey());
  const bool sent = kill(pid_, GetParam()) == 0;
#if defined(CURVEPLOTS_EMULATED)
  // A user-mode emulator keeps the highest real-time signals of the host for itself.
  if (!sent && errno == EINVAL) GTEST_SKIP() << "the emulator cannot send signal " << GetParam();
#endif
  ASSERT_TRUE(sent) << std::strerror(errno);
  const int status = WaitForExit();
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), GetParam());
  ExpectTheSameSettings(Settings(), before_);
  EXPECT_TRUE(std::filesystem::is_empty(temp_.Path())) << "a temporary file left behind";
}

INSTANTIATE_TEST_SUITE_P(EverySignalThatEndsTheProgram, OnTerminalEndedBy,
                         ::testing::Values(SIGPWR, SIGIO, SIGSTKFLT, SIGSYS, SIGTRAP, SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE,
                                           SIGTERM, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX),
                         [](const ::testing::TestParamInfo<int>& signal) {
                           if (signal.param >= SIGRTMIN) return "RealTime" + std::to_string(signal.param - SIGRTMIN);
                           return std::string(sigabbrev_np(signal.param));
                         });

// Trace lines go to a device that is always full: the run fails once the drawing is done.
class OnTerminalWithAFailingTrace : public OnTerminal {
 protected:
  std::vector<std::pair<const char*, const char*>> ExtraSettings() const override {
    return {{"WORLDWIN_TRACE", "/dev/full"}};
  }
};

TEST_F(OnTerminalWithAFailingTrace, AFailureAtTheEndPutsTheTerminalBackAndTheSnapshotIsStillWritten) {
  ASSERT_TRUE(WaitsForAKey()) << "the picture is still shown";
  ASSERT_EQ(write(master_, "q", 1), 1);
  const int status = WaitForExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string said;
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);  // our side keeps it open: no end
  char buffer[512];
  for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  EXPECT_NE(said.find("bandplot: WORLDWIN_TRACE: cannot write '/dev/full'"), std::string::npos) << said;
  ExpectTheSameSettings(Settings(), before_);
  EXPECT_EQ(access(snapshot_.c_str(), F_OK), 0) << "the lost trace cost the snapshot";
}

TEST(OnTerminalInTheBackground, LeavesTheTerminalAloneAndIsNotStopped) {
  termios settings = CookedTerminal();
  int master = -1;
  const testing_support::TempFolder temp;
  const std::string snapshot = temp.Path() + "/shot.png";
  int jobs[2];
  ASSERT_EQ(pipe(jobs), 0);
  const pid_t shell = forkpty(&master, nullptr, &settings, nullptr);
  ASSERT_GE(shell, 0);
  if (shell == 0) {
    // Like a shell's `bandplot &`: a process group of its own that the terminal does not serve.
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      setenv("BGI_SNAPSHOT", snapshot.c_str(), 1);
      execl(BANDPLOT_PATH, "bandplot", nullptr);
      _exit(127);
    }
    if (write(jobs[1], &job, sizeof job) != sizeof job) _exit(120);
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSTOPPED(status) ? WSTOPSIG(status) : 0));
  }
  close(jobs[1]);
  pid_t job = -1;
  ASSERT_EQ(read(jobs[0], &job, sizeof job), static_cast<ssize_t>(sizeof job));
  close(jobs[0]);
  testing_support::WaitUntilIdle(job);  // drawn and waiting, or stopped
  termios now{};
  tcgetattr(master, &now);
  EXPECT_NE(now.c_lflag & ICANON, 0U);
  EXPECT_NE(now.c_lflag & ECHO, 0U);
  ASSERT_EQ(write(master, "q\n", 2), 2);  // a line typed at the shell ends its wait too
  const int status = WaitForExit(shell);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "100 + a signal number: the program was stopped";
  close(master);
}

// Ctrl+Z and fg under a shell of the test's own, which runs the program as its foreground job
// (a process group the terminal serves, its parent in the same session, so that it can stop).
TEST(OnTerminalUnderAShell, CtrlZPutsTheTerminalBackAndFgResumesTheWait) {
  const testing_support::TempFolder temp;
  const std::string snapshot = temp.Path() + "/shot.png";
  termios settings = CookedTerminal();
  int toShell[2];
  int fromShell[2];
  ASSERT_EQ(pipe(toShell), 0);
  ASSERT_EQ(pipe(fromShell), 0);
  int master = -1;
  const pid_t shell = forkpty(&master, nullptr, &settings, nullptr);
  ASSERT_GE(shell, 0);
  if (shell == 0) {
    signal(SIGTTOU, SIG_IGN);  // as shells do, to take the terminal back
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_DFL);
      while (tcgetpgrp(STDIN_FILENO) != getpgrp()) std::this_thread::sleep_for(1ms);  // until the shell hands it the terminal
      setenv("BGI_SNAPSHOT", snapshot.c_str(), 1);
      execl(BANDPLOT_PATH, "bandplot", nullptr);
      _exit(127);
    }
    setpgid(job, job);
    char command = 0;
    if (read(toShell[0], &command, 1) != 1) _exit(121);  // the test has seen the terminal as it was
    tcsetpgrp(STDIN_FILENO, job);
    int status = 0;
    char report = 'x';
    while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
      report = 's';
      if (write(fromShell[1], &report, 1) != 1) _exit(120);
      if (read(toShell[0], &command, 1) != 1) _exit(121);  // fg
      tcsetpgrp(STDIN_FILENO, job);
      kill(-job, SIGCONT);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status));
  }
  close(toShell[0]);
  close(fromShell[1]);
  termios before{};
  tcgetattr(master, &before);
  ASSERT_EQ(write(toShell[1], "r", 1), 1);  // run it
  ASSERT_TRUE(WaitsForAKey(master));
  ASSERT_EQ(write(master, "\x1A", 1), 1);  // Ctrl+Z
  char report = 0;
  ASSERT_EQ(read(fromShell[0], &report, 1), 1);
  EXPECT_EQ(report, 's') << "stopped";
  termios stopped{};
  tcgetattr(master, &stopped);
  ExpectTheSameSettings(stopped, before);

  ASSERT_EQ(write(toShell[1], "f", 1), 1);
  EXPECT_TRUE(WaitsForAKey(master)) << "the wait's mode is back after fg";
  ASSERT_EQ(write(master, "q", 1), 1);  // and a key still ends it
  const int status = WaitForExit(shell);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "100 + a signal number: the signal that ended it";
  termios after{};
  tcgetattr(master, &after);
  ExpectTheSameSettings(after, before);
  close(master);
  close(toShell[1]);
  close(fromShell[0]);
}

}  // namespace
