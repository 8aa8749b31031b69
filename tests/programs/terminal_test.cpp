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

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/process.hpp"

namespace {

using namespace std::chrono_literals;

class OnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    termios settings{};
    cfmakeraw(&settings);
    settings.c_iflag |= ICRNL;
    settings.c_oflag |= OPOST | ONLCR;
    settings.c_lflag |= ICANON | ECHO | ISIG;
    settings.c_cc[VINTR] = 3;
    snapshot_ = temp_.Path() + "/shot.png";
    // Our side keeps the terminal open, so that what is typed outlives the program.
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, &settings, nullptr), 0);
    tcgetattr(slave_, &before_);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      close(master_);
      if (login_tty(dup(slave_)) != 0) _exit(126);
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
  // Waits until the program has switched the terminal to single keys without echo.
  bool WaitsForAKey() const {
    for (int i = 0; i < 1000; ++i) {
      if ((Settings().c_lflag & (ICANON | ECHO)) == 0) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  int WaitForExit() {
    int status = 0;
    for (int i = 0; i < 1000 && waitpid(pid_, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(10ms);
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
  // Once the drawing is done, waiting costs almost no processor time.
  testing_support::WaitUntilIdle(pid_);
  const double before = testing_support::CpuSeconds(pid_);
  std::this_thread::sleep_for(2s);
  EXPECT_LT(testing_support::CpuSeconds(pid_) - before, 0.1) << "more than 5% of a core while waiting";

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

TEST_F(OnTerminal, AnInterruptedRunPutsTheTerminalBack) {
  ASSERT_TRUE(WaitsForAKey());
  ASSERT_EQ(write(master_, "\x03", 1), 1);  // Ctrl+C
  const int status = WaitForExit();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_NE(Settings().c_lflag & ICANON, 0U);
  EXPECT_NE(Settings().c_lflag & ECHO, 0U);
}

// Trace lines go to a device that is always full: the run fails at the end of the drawing.
class OnTerminalWithAFailingTrace : public OnTerminal {
 protected:
  std::vector<std::pair<const char*, const char*>> ExtraSettings() const override {
    return {{"WORLDWIN_TRACE", "/dev/full"}};
  }
};

TEST_F(OnTerminalWithAFailingTrace, AFailureDuringTheRunPutsTheTerminalBack) {
  const int status = WaitForExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string said;
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);  // our side keeps it open: no end
  char buffer[512];
  for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  EXPECT_NE(said.find("bandplot: WORLDWIN_TRACE: cannot write '/dev/full'"), std::string::npos) << said;
  const termios after = Settings();
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_oflag, before_.c_oflag);
  for (const int index : {VMIN, VTIME, VINTR, VEOF}) EXPECT_EQ(after.c_cc[index], before_.c_cc[index]) << index;
  EXPECT_EQ(access(snapshot_.c_str(), F_OK), -1) << "a failed run wrote its snapshot";
}

TEST(OnTerminalInTheBackground, LeavesTheTerminalAloneAndIsNotStopped) {
  termios settings{};
  cfmakeraw(&settings);
  settings.c_lflag |= ICANON | ECHO | ISIG;
  settings.c_iflag |= ICRNL;
  int master = -1;
  const testing_support::TempFolder temp;
  const std::string snapshot = temp.Path() + "/shot.png";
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
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSTOPPED(status) ? WSTOPSIG(status) : 0));
  }
  std::this_thread::sleep_for(1s);
  termios now{};
  tcgetattr(master, &now);
  EXPECT_NE(now.c_lflag & ICANON, 0U);
  EXPECT_NE(now.c_lflag & ECHO, 0U);
  ASSERT_EQ(write(master, "q\n", 2), 2);  // a line typed at the shell ends its wait too
  int status = 0;
  for (int i = 0; i < 1000 && waitpid(shell, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "100 + a signal number: the program was stopped";
  close(master);
}

}  // namespace
