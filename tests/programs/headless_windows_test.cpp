// The headless tests of what a Windows program maps.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/non_copyable.hpp"
#include "tests/support/process.hpp"

namespace {

// A pipe whose writing end this test holds: a program reading it waits for its key.
class HeldInput : platform::NonCopyable {
 public:
  HeldInput() : name_("\\\\.\\pipe\\curveplots-test-" + std::to_string(GetCurrentProcessId())) {
    pipe_ = CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64, 64, 0, nullptr);
  }
  ~HeldInput() { CloseHandle(pipe_); }

  bool Made() const { return pipe_ != INVALID_HANDLE_VALUE; }
  const std::string& Name() const { return name_; }
  bool Type(const char* keys) {
    DWORD written = 0;
    ConnectNamedPipe(pipe_, nullptr);  // the program has opened it by now
    return WriteFile(pipe_, keys, static_cast<DWORD>(std::strlen(keys)), &written, nullptr) != 0;
  }

 private:
  std::string name_;
  HANDLE pipe_;
};

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Only a window needs the window module and the system's window and drawing libraries.
TEST(Headless, LoadsNoWindowLibraries) {
  const testing_support::TempFolder temp;
  HeldInput keys;
  ASSERT_TRUE(keys.Made());
  testing_support::Child child({BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + temp.Path() + "/b.png"}, keys.Name()});
  testing_support::WaitUntilIdle(child.Pid());  // drawn, waiting
  const std::string modules = Lowered(testing_support::MappedFiles(child.Pid()));
  EXPECT_NE(modules.find("kernel32.dll"), std::string::npos) << "the libraries it does use are seen";
  for (const char* library : {"curveplots-window", "user32.dll", "gdi32.dll"}) {
    EXPECT_EQ(modules.find(library), std::string::npos) << library << " loaded by a headless run";
  }
  ASSERT_TRUE(keys.Type("k"));
  const testing_support::ProcessResult result = child.Wait(std::chrono::seconds(20));
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

}  // namespace
