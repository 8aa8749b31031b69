// The headless tests of what a Windows program maps.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/non_copyable.hpp"
#include "platform/output_file.hpp"
#include "platform/windows/system_text.hpp"
#include "tests/support/process.hpp"
#include "tests/support/utf8_path.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::ProcessResult;
using testing_support::RunProcess;

using testing_support::Utf8Path;

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The system's own listing: the C library's stops at 260 characters.
std::vector<std::string> Listing(const std::string& folder) {
  const std::wstring pattern = LR"(\\?\)" + fs::absolute(Utf8Path(folder)).make_preferred().wstring() + L"\\*";
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  for (BOOL more = search != INVALID_HANDLE_VALUE; more != 0; more = FindNextFileW(search, &found)) {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(platform::Narrowed(name));
  }
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// A folder under `base` whose path is longer than the system's old limit of 260 characters.
std::string LongFolder(const std::string& base) {
  std::string folder = base;
  while (folder.size() <= 300) folder += "/" + std::string(60, 'd');
  fs::create_directories(Utf8Path(folder));
  return folder;
}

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

// Names in any letters, beyond the system's code page, and paths past 260 characters are
// written as given, and nothing else is left beside them.
TEST(Headless, WritesSnapshotsUnderAnyNameAndPath) {
  const testing_support::TempFolder temp;
  const std::string picture = Contents(Utf8Path(std::string(CURVEPLOTS_SOURCE_DIR) + "/docs/bandplot.png"));
  ASSERT_FALSE(picture.empty());
  const std::string letters = temp.Path() + "/J\u00FCrgen \u00D6";
  fs::create_directories(Utf8Path(letters));
  const std::string deep = LongFolder(temp.Path() + "/long");
  for (const auto& [folder, name] : {std::pair{letters, std::string("\u0141\u00F3d\u017A.png")},
                                     std::pair{letters, std::string("\u6771\u4EAC.png")},
                                     std::pair{deep, std::string("bandplot.png")}}) {
    SCOPED_TRACE(name);
    const std::string path = folder + "/" + name;
    const ProcessResult result = RunProcess({BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + path}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Contents(Utf8Path(path)), picture);
  }
  EXPECT_EQ(Listing(letters), (std::vector<std::string>{"\u0141\u00F3d\u017A.png", "\u6771\u4EAC.png"}));
  EXPECT_EQ(Listing(deep), std::vector<std::string>{"bandplot.png"});
}

// The window module is looked for beside the program wherever that is: with no module there
// the message names the place, in its own letters, and says why in the system's words. (The
// window test opens the window from such a folder, and from one past 260 characters, which
// the system cannot start a program from here.)
TEST(Headless, LooksForItsWindowModuleInAFolderOfAnyName) {
  const testing_support::TempFolder temp;
  const std::string place = temp.Path() + "/J\u00FCrgen \u00D6";
  fs::create_directories(Utf8Path(place + "/bin"));
  const fs::path program = Utf8Path(place + "/bin") / Utf8Path(SCANPLOT_PATH).filename();
  fs::copy_file(Utf8Path(SCANPLOT_PATH), program);
  const std::u8string programName = program.u8string();
  const ProcessResult result = RunProcess({std::string(programName.begin(), programName.end()), {}, {"BGI_SNAPSHOT="}});
  EXPECT_EQ(result.exitCode, 1);
  std::string module = place + "/" CURVEPLOTS_WINDOW_MODULE;
  std::replace(module.begin(), module.end(), '/', '\\');
  const std::string cannotLoad = "bgi: cannot open a window: cannot load '" + module + "': ";
  ASSERT_EQ(result.err.find(cannotLoad), 0U) << result.err;
  const std::string reason = result.err.substr(cannotLoad.size(), result.err.find('\n') - cannotLoad.size());
  EXPECT_FALSE(reason.empty() || reason.starts_with("error ")) << "not in the system's words: " << reason;
}

// A window module cut short fails as a missing one does: the system's loader checks its
// headers and sections, and the one line names the module.
TEST(Headless, AWindowModuleCutShortFailsAsAMissingOneDoes) {
  const fs::path built = Utf8Path(SCANPLOT_PATH).parent_path().parent_path() / CURVEPLOTS_WINDOW_MODULE;
  const std::string module = Contents(built);
  ASSERT_FALSE(module.empty());
  const testing_support::TempFolder temp;
  for (const std::size_t size : {std::size_t{1000}, std::size_t{20000}, std::size_t{40000}, module.size() / 2}) {
    SCOPED_TRACE(size);
    const std::string place = temp.Path() + "/" + std::to_string(size);
    fs::create_directories(Utf8Path(place + "/bin"));
    const fs::path program = Utf8Path(place + "/bin") / Utf8Path(SCANPLOT_PATH).filename();
    fs::copy_file(Utf8Path(SCANPLOT_PATH), program);
    std::string path = place + "/" CURVEPLOTS_WINDOW_MODULE;
    std::ofstream(Utf8Path(path), std::ios::binary) << module.substr(0, size);
    const ProcessResult result = RunProcess({program.string(), {}, {"BGI_SNAPSHOT="}}, std::chrono::seconds(60));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1);
    std::replace(path.begin(), path.end(), '/', '\\');
    EXPECT_EQ(result.err.find("bgi: cannot open a window: cannot load '" + path + "': "), 0U) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
  }
}

// What the system would open in place of a file is refused before anything is drawn, as the
// snapshot and as the trace, and so is a file that may not be written or replaced: read-only,
// or held open by another program that lets no one write it; NUL alone still takes the
// picture and drops it.
TEST(Headless, RefusesDeviceNamesAndFilesThatMayNotBeReplacedBeforeDrawing) {
  const testing_support::TempFolder temp;
  const std::string readOnly = temp.Path() + "/kept.png";
  { std::ofstream(Utf8Path(readOnly)) << "old"; }
  ASSERT_NE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY), 0);
  const std::string held = temp.Path() + "/held.png";
  { std::ofstream(Utf8Path(held)) << "held"; }
  const HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE) << GetLastError();
  struct Refused {
    std::string name;
    std::string reason;
  };
  const Refused cases[] = {{"aux.png", "(AUX)"},     {"COM1", "(COM1)"},     {"lpt9.txt", "(LPT9)"},  {"Con", "(CON)"},
                           {"nul.png", "(NUL)"},     {"prn .tar.gz", "(PRN)"}, {temp.Path() + "/com3", "(COM3)"},
                           {"com1:", "(COM1)"},      {"aux:", "(AUX)"},      {"AUX:", "(AUX)"},       {"aux :", "(AUX)"},
                           {"aux:.png", "(AUX)"},    {"C:lpt1:", "(LPT1)"},  {readOnly, "Permission denied"},
                           {held, "Permission denied"}};
  for (const char* setting : {"BGI_SNAPSHOT", "WORLDWIN_TRACE"}) {
    SCOPED_TRACE(setting);
    const bool snapshot = std::string(setting) == "BGI_SNAPSHOT";
    for (const Refused& c : cases) {
      SCOPED_TRACE(c.name);
      const std::vector<std::string> environment = {std::string(setting) + "=" + c.name,
                                                    snapshot ? "WORLDWIN_TRACE=" : "BGI_SNAPSHOT=" + temp.Path() + "/picture.png"};
      const ProcessResult result = RunProcess({SCANPLOT_PATH, {}, environment, testing_support::kNoInput, temp.Path()});
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.out, snapshot ? "BGI Error: Graphics not initialized (use InitGraph)\n" : "");
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
      EXPECT_NE(result.err.find(std::string(setting) + ": cannot write "), std::string::npos) << result.err;
      EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    }
  }
  CloseHandle(holder);
  EXPECT_EQ(Contents(Utf8Path(readOnly)), "old");
  EXPECT_EQ(Contents(Utf8Path(held)), "held");
  EXPECT_EQ(Listing(temp.Path()), (std::vector<std::string>{"held.png", "kept.png"}));
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

  for (const char* name : {"NUL", "nul", "nul:"}) {
    const ProcessResult result = RunProcess({SCANPLOT_PATH, {}, {std::string("BGI_SNAPSHOT=") + name}, testing_support::kNoInput, temp.Path()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
  }
}

// A new file (a screenshot) replaces nothing and is not stopped by what has a name before
// it: a read-only file, one another program holds open, a folder.
TEST(NewFile, PassesOverNamesThatAReadOnlyFileAHeldFileOrAFolderHas) {
  const testing_support::TempFolder temp;
  const std::string folder = temp.Path();
  { std::ofstream(Utf8Path(folder + "/shot-1.png")) << "read-only"; }
  ASSERT_NE(SetFileAttributesA((folder + "/shot-1.png").c_str(), FILE_ATTRIBUTE_READONLY), 0);
  { std::ofstream(Utf8Path(folder + "/shot-2.png")) << "held"; }
  const HANDLE holder =
      CreateFileA((folder + "/shot-2.png").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE) << GetLastError();
  fs::create_directory(Utf8Path(folder + "/shot-3.png"));
  {
    platform::OutputFile file{platform::OutputFile::NewFile([&folder](unsigned n) { return folder + "/shot-" + std::to_string(n) + ".png"; })};
    ASSERT_TRUE(file.Write("new", 3));
    file.Commit();
    EXPECT_EQ(file.Path(), folder + "/shot-4.png");
  }
  CloseHandle(holder);
  SetFileAttributesA((folder + "/shot-1.png").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Contents(Utf8Path(folder + "/shot-1.png")), "read-only");
  EXPECT_EQ(Contents(Utf8Path(folder + "/shot-2.png")), "held");
  EXPECT_EQ(Contents(Utf8Path(folder + "/shot-4.png")), "new");
  EXPECT_EQ(Listing(folder), (std::vector<std::string>{"shot-1.png", "shot-2.png", "shot-3.png", "shot-4.png"}));
}

// A name as long as a folder takes (255), new or replacing a file: the temporary name it is
// written under first is cut to fit beside it. (In letters of one byte: wine's folders on
// Linux count a name's UTF-8 bytes.)
TEST(Headless, WritesNamesAsLongAsAFolderTakes) {
  const testing_support::TempFolder temp;
  const std::string picture = Contents(Utf8Path(std::string(CURVEPLOTS_SOURCE_DIR) + "/docs/bandplot.png"));
  for (const std::size_t length : {std::size_t{250}, std::size_t{255}}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'n') + ".png";
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(existing ? "replacing a file" : "a new file");
      const std::string path = temp.Path() + "/" + name;
      if (existing) std::ofstream(Utf8Path(path)) << "old";
      const ProcessResult result = RunProcess({BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + path}});
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_TRUE(Contents(Utf8Path(path)) == picture) << "not the picture";
      EXPECT_EQ(Listing(temp.Path()), std::vector<std::string>{name});
      fs::remove(Utf8Path(path));
    }
  }
}

// The trace and the snapshot naming one file by any spelling the system takes for it are
// refused before drawing: the \\?\ form against a plain one, another case, existing or not.
TEST(Headless, RefusesATraceAndASnapshotNamingOneFileInAnyForm) {
  const testing_support::TempFolder temp;
  const std::string folder = fs::absolute(Utf8Path(temp.Path())).make_preferred().string();
  { std::ofstream(Utf8Path(temp.Path() + "/Existing.png")) << "old"; }
  const struct {
    const char* name;
    std::string trace;
    std::string snapshot;
  } cases[] = {
      {"the long-path form and a relative name", "\\\\?\\" + folder + "\\new.png", "new.png"},
      {"the long-path form and another case", "\\\\?\\" + folder + "\\n2.png", folder + "\\N2.PNG"},
      {"an existing file in another case", "EXISTING.PNG", folder + "\\Existing.png"},
      {"slashes and dots", temp.Path() + "/./new.png", folder + "\\..\\" + fs::path(folder).filename().string() + "\\NEW.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult result = RunProcess(
        {SCANPLOT_PATH, {}, {"WORLDWIN_TRACE=" + c.trace, "BGI_SNAPSHOT=" + c.snapshot}, testing_support::kNoInput, temp.Path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "scanplot: WORLDWIN_TRACE: '" + c.trace + "' is the file BGI_SNAPSHOT names too: one would overwrite the other\n");
    EXPECT_EQ(Listing(temp.Path()), std::vector<std::string>{"Existing.png"});
    EXPECT_EQ(Contents(Utf8Path(temp.Path() + "/Existing.png")), "old");
  }
}

// A path is shown as it was written, each backslash once, and the reason in the system's words.
TEST(Headless, MessagesShowWindowsPathsAsWritten) {
  const ProcessResult result = RunProcess({SCANPLOT_PATH, {}, {"BGI_SNAPSHOT=C:\\nosuchdir\\x.png"}});
  EXPECT_EQ(result.exitCode, 1);
  const std::string cannotWrite = "bgi: BGI_SNAPSHOT: cannot write 'C:\\nosuchdir\\x.png': ";
  ASSERT_EQ(result.err.find(cannotWrite), 0U) << result.err;
  const std::string reason = result.err.substr(cannotWrite.size(), result.err.find('\n') - cannotWrite.size());
  EXPECT_FALSE(reason.empty() || reason.starts_with("error ")) << reason;
}

BOOL WINAPI IgnoreControl(DWORD) { return TRUE; }

// Ctrl+C, as the console gives it to every program on it, while a program waits for its key:
// the temporary file it was to write goes, and it ends with a failure status.
TEST(Headless, CtrlCRemovesTheTemporaryFileAndFails) {
  // A console of its own, shared with the program, that no other test run is on.
  FreeConsole();
  ASSERT_NE(AllocConsole(), 0) << GetLastError();
  const testing_support::TempFolder temp;
  HeldInput keys;
  ASSERT_TRUE(keys.Made());
  testing_support::Child child({BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + temp.Path() + "/b.png"}, keys.Name()});
  // Its start can look idle under a loaded wine: the temporary file first, then drawn and waiting.
  ASSERT_TRUE(testing_support::WaitFor([&] { return Listing(temp.Path()).size() == 1; })) << "no temporary file being written";
  testing_support::WaitUntilIdle(child.Pid());
  SetConsoleCtrlHandler(IgnoreControl, TRUE);  // this test is on the console too
  ASSERT_NE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0), 0) << GetLastError();
  const ProcessResult result = child.Wait(std::chrono::seconds(20));
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(static_cast<DWORD>(result.exitCode), static_cast<DWORD>(STATUS_CONTROL_C_EXIT)) << result.err;
  EXPECT_EQ(Listing(temp.Path()), std::vector<std::string>{});
}

}  // namespace
