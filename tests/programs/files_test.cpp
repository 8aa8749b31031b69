// The files a user names (BGI_SNAPSHOT, WORLDWIN_TRACE): written whole or not at all, whatever
// they are, refused before drawing when they cannot be written, and never lost to a failure or
// a signal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/exfat_folder.hpp"
#include "tests/support/png_image.hpp"
#include "tests/support/process.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::Launch;
using testing_support::ProcessResult;
using testing_support::RunProcess;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
const std::string kEarlier = "an earlier file\n";

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void Put(const std::string& path, const std::string& contents) { std::ofstream(path, std::ios::binary) << contents; }

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The picture bandplot draws, whatever file it reached.
void ExpectThePicture(const std::string& png) {
  EXPECT_EQ(testing_support::ComparePictures(testing_support::ReadPng(png), std::string(CURVEPLOTS_SOURCE_DIR) + "/docs/bandplot.png"),
            "");
}

ProcessResult Bandplot(const std::vector<std::string>& environment) { return RunProcess({BANDPLOT_PATH, {}, environment}); }

// Runs a shell script (with its arguments, as testing_support::Shell) as root in a mount
// namespace of its own, so that what it mounts goes with it; false where that is not possible here.
bool InPrivateMounts(const std::string& script, const std::vector<std::string>& arguments, ProcessResult& result) {
  if (geteuid() != 0 || RunProcess({"unshare", {"-m", "true"}, {}}).exitCode != 0) return false;
  const Launch shell = testing_support::Shell(script, arguments);
  std::vector<std::string> words = {"-m", shell.program};
  words.insert(words.end(), shell.arguments.begin(), shell.arguments.end());
  result = RunProcess({"unshare", words, {}});
  return true;
}

TEST(OutputFiles, AFifoGetsThePictureAndStaysAFifo) {
  const testing_support::TempFolder temp;
  const std::string fifo = temp.Path() + "/picture.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Opened first without waiting, so that a program that never writes cannot hang the test.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  testing_support::Child child({BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + fifo}});
  std::string received;
  for (bool running = true; running;) {
    pollfd polled = {reader, POLLIN, 0};
    poll(&polled, 1, 50);
    running = child.StillRunningAfter(0ms);
    char buffer[4096];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
  }
  close(reader);
  const ProcessResult result = child.Wait(10s);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  struct stat after = {};
  ASSERT_EQ(lstat(fifo.c_str(), &after), 0);
  EXPECT_TRUE(S_ISFIFO(after.st_mode));
  EXPECT_EQ(Names(temp.Path()), std::set<std::string>{"picture.png"});
  Put(temp.Path() + "/received.png", received);
  ExpectThePicture(temp.Path() + "/received.png");
}

TEST(OutputFiles, DevStdoutCarriesThePicture) {
  const testing_support::TempFolder temp;
  // As root, over a private /dev: a program that replaced the name would replace the system's.
  const std::string script =
      "exec </dev/null; mount -t tmpfs tmpfs /dev && ln -s /proc/self/fd/1 /dev/stdout && BGI_SNAPSHOT=/dev/stdout exec \"$1\"";
  ProcessResult result;
  if (!InPrivateMounts(script, {BANDPLOT_PATH}, result)) result = Bandplot({"BGI_SNAPSHOT=/dev/stdout"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  Put(temp.Path() + "/out.png", result.out);
  ExpectThePicture(temp.Path() + "/out.png");
}

// As root, inside a mount namespace of its own over a private /dev.
TEST(OutputFiles, ADeviceNodeStaysADeviceInAPrivateMountNamespace) {
  ProcessResult result;
  const std::string script =
      "mount -t tmpfs tmpfs /dev && mknod -m 666 /dev/null c 1 3 && BGI_SNAPSHOT=/dev/null \"$1\" </dev/null; echo \"exit $?\"; "
      "if [ -c /dev/null ]; then echo device; fi; ls -A /dev";
  if (!InPrivateMounts(script, {BANDPLOT_PATH}, result)) GTEST_SKIP() << "needs root and unshare -m";
  EXPECT_EQ(result.out, "exit 0\ndevice\nnull\n") << result.err;
}

TEST(OutputFiles, ASymlinkStaysAndTheFileItNamesIsReplaced) {
  const testing_support::TempFolder temp;
  const std::string& folder = temp.Path();
  fs::create_directories(folder + "/pictures");
  Put(folder + "/pictures/real.png", kEarlier);
  fs::create_symlink("pictures/real.png", folder + "/link.png");   // relative to the link's folder
  fs::create_symlink(folder + "/link.png", folder + "/chain.png");  // a link to a link
  fs::create_symlink("new.png", folder + "/pictures/dangling.png");  // to a file still to be made
  const struct {
    const char* link;
    const char* file;
  } cases[] = {{"link.png", "pictures/real.png"}, {"chain.png", "pictures/real.png"}, {"pictures/dangling.png", "pictures/new.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    Put(folder + "/pictures/real.png", kEarlier);
    const ProcessResult result = Bandplot({"BGI_SNAPSHOT=" + folder + "/" + c.link});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(folder + "/" + c.link));
    EXPECT_FALSE(fs::is_symlink(folder + "/" + c.file));
    ExpectThePicture(folder + "/" + c.file);
  }
  EXPECT_EQ(Names(folder + "/pictures"), (std::set<std::string>{"dangling.png", "new.png", "real.png"}));
}

TEST(OutputFiles, AReplacedFileKeepsItsModeOwnerAndGroupAndAHardLinkTheOldContents) {
  const testing_support::TempFolder temp;
  const bool root = geteuid() == 0;
  const struct {
    const char* name;
    mode_t mode;
    uid_t owner;
    gid_t group;
  } cases[] = {{"private", 0600, getuid(), getgid()},
               {"shared with the group", 0640, getuid(), getgid()},
               {"another user's", 0604, root ? kNobody : getuid(), root ? kNobody : getgid()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string png = temp.Path() + "/picture.png";
    const std::string hardLink = temp.Path() + "/hard.png";
    fs::remove(png);
    fs::remove(hardLink);
    Put(png, kEarlier);
    ASSERT_EQ(chmod(png.c_str(), c.mode), 0);
    ASSERT_EQ(chown(png.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(link(png.c_str(), hardLink.c_str()), 0);
    for (const char* variable : {"BGI_SNAPSHOT=", "WORLDWIN_TRACE="}) {
      const std::string other = temp.Path() + (variable[0] == 'B' ? "/trace.txt" : "/other.png");
      const ProcessResult result =
          Bandplot({variable + png, (variable[0] == 'B' ? "WORLDWIN_TRACE=" : "BGI_SNAPSHOT=") + other});
      EXPECT_EQ(result.exitCode, 0) << result.err;
      struct stat after = {};
      ASSERT_EQ(stat(png.c_str(), &after), 0);
      EXPECT_EQ(after.st_mode & 07777, c.mode) << variable;
      EXPECT_EQ(after.st_uid, c.owner) << variable;
      EXPECT_EQ(after.st_gid, c.group) << variable;
      EXPECT_EQ(Contents(hardLink), kEarlier) << "the rename gives the name a new file";
    }
  }
}

// Who may do what with the file stays as it was: a named user's ACL entry, the owning group's
// own entry (narrower than the mask the mode's group bits show), and an extended attribute.
TEST(OutputFiles, AReplacedFileKeepsItsAclAndExtendedAttributesAndTheGroupGainsNothing) {
  const testing_support::TempFolder temp;
  const std::string png = temp.Path() + "/picture.png";
  // Each script names its file "$1".
  const auto run = [](const std::string& script, const std::string& file) { return RunProcess(testing_support::Shell(script, {file})); };
  const std::string described = "getfacl -cp \"$1\" && getfattr -d -m - --absolute-names \"$1\"";
  for (const char* variable : {"BGI_SNAPSHOT=", "WORLDWIN_TRACE="}) {
    SCOPED_TRACE(variable);
    fs::remove(png);
    Put(png, kEarlier);
    ASSERT_EQ(chmod(png.c_str(), 0640), 0);
    if (run("setfacl -m u:nobody:rw \"$1\" && setfattr -n user.note -v kept \"$1\"", png).exitCode != 0) {
      GTEST_SKIP() << "the temporary folder's file system keeps no ACL or user attribute";
    }
    const ProcessResult before = run(described, png);
    ASSERT_NE(before.out.find("user:nobody:rw-\ngroup::r--\nmask::rw-"), std::string::npos) << before.out;
    ASSERT_NE(before.out.find("user.note=\"kept\""), std::string::npos) << before.out;
    const std::string other = temp.Path() + (variable[0] == 'B' ? "/trace.txt" : "/other.png");
    const ProcessResult result = Bandplot({variable + png, (variable[0] == 'B' ? "WORLDWIN_TRACE=" : "BGI_SNAPSHOT=") + other});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(Contents(png), kEarlier) << "not replaced";
    EXPECT_EQ(run(described, png).out, before.out);
  }

  // A file without an ACL, in a folder whose default ACL a new file would inherit, gains none.
  const std::string folder = temp.Path() + "/inheriting";
  fs::create_directory(folder);
  const std::string plain = folder + "/picture.png";
  Put(plain, kEarlier);
  ASSERT_EQ(chmod(plain.c_str(), 0600), 0);
  ASSERT_EQ(run("setfacl -d -m u:nobody:rwx \"$1\"", folder).exitCode, 0);
  const ProcessResult result = Bandplot({"BGI_SNAPSHOT=" + plain});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(run("getfacl -cp \"$1\"", plain).out, "user::rw-\ngroup::---\nother::---\n\n");
}

// What keeps the earlier trace: a setting refused, a size limit, a full disk.
TEST(TraceFile, AFailedRunLeavesTheEarlierTraceByteForByte) {
  const testing_support::TempFolder temp;
  const std::string& folder = temp.Path();
  const std::string trace = folder + "/trace.txt";
  const std::string snapshot = "BGI_SNAPSHOT=" + folder + "/picture.png";
  const struct {
    const char* name;
    Launch run;
    std::string reason;
  } cases[] = {
      {"an unknown adapter", {BANDPLOT_PATH, {}, {snapshot, "BGI_ADAPTER=cga"}}, "unknown adapter 'cga'"},
      {"a bad announce value", {BANDPLOT_PATH, {}, {snapshot, "BGI_ANNOUNCE=yes"}}, "BGI_ANNOUNCE"},
      {"a snapshot that cannot be written", {BANDPLOT_PATH, {}, {"BGI_SNAPSHOT=" + folder + "/missing/picture.png"}},
       "No such file or directory"},
      // Files may grow to 2 blocks: the trace cannot be written whole, and going past the
      // limit would raise SIGXFSZ, whose default is to kill.
      {"the file-size limit", testing_support::Shell("ulimit -f 2; exec \"$1\"", {BANDPLOT_PATH}, {snapshot}), "File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(trace, kEarlier);
    Launch run = c.run;
    run.environment.push_back("WORLDWIN_TRACE=" + trace);
    const ProcessResult result = RunProcess(run);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    EXPECT_EQ(Contents(trace), kEarlier);
    EXPECT_EQ(Names(folder), std::set<std::string>{"trace.txt"}) << "a file left behind";
  }

  // A small disk of its own, full before the trace is.
  ProcessResult full;
  const std::string disk = folder + "/disk";
  fs::create_directories(disk);
  const std::string script =
      "mount -t tmpfs -o size=12k tmpfs \"$1\" && printf 'an earlier file\\n' >\"$1/trace.txt\" && "
      "WORLDWIN_TRACE=\"$1/trace.txt\" BGI_SNAPSHOT=\"$2\" \"$3\" </dev/null; echo \"exit $?\"; cat \"$1/trace.txt\"; ls -A \"$1\"";
  if (!InPrivateMounts(script, {disk, folder + "/picture.png", BANDPLOT_PATH}, full)) GTEST_SKIP() << "the full disk needs root and unshare -m";
  EXPECT_EQ(full.out, "exit 1\n" + kEarlier + "trace.txt\n");
  EXPECT_EQ(full.err, "bandplot: WORLDWIN_TRACE: cannot write '" + disk + "/trace.txt': No space left on device\n");
}

// A trace lost at the end costs nothing else: every output that can be written is, and each
// failure is a line of its own.
TEST(TraceFile, ThatFailsAtTheEndLeavesTheSnapshotWrittenAndEachFailureTold) {
  const testing_support::TempFolder temp;
  const std::string png = temp.Path() + "/picture.png";
  const std::string traceLost = "bandplot: WORLDWIN_TRACE: cannot write '/dev/full': No space left on device\n";
  const struct {
    const char* name;
    std::string trace;
    std::string snapshot;
    int exitCode;
    std::string err;
  } cases[] = {
      {"a full trace device", "/dev/full", png, 1, traceLost},
      {"both on a full device", "/dev/full", "/dev/full", 1, traceLost + "bandplot: cannot write '/dev/full': No space left on device\n"},
      {"both written through to nothing", "/dev/null", "/dev/null", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(png);
    const ProcessResult result = Bandplot({"WORLDWIN_TRACE=" + c.trace, "BGI_SNAPSHOT=" + c.snapshot});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.err, c.err);
    if (c.snapshot == png) ExpectThePicture(png);
  }
}

TEST(TraceFile, AndTheSnapshotNamingOneFileAreRefusedBeforeDrawing) {
  const testing_support::TempFolder temp;
  const std::string& folder = temp.Path();
  Put(folder + "/existing.png", kEarlier);
  fs::create_symlink("existing.png", folder + "/link.png");
  fs::create_hard_link(folder + "/existing.png", folder + "/hard.png");
  const struct {
    const char* name;
    std::string trace;
    std::string snapshot;
  } cases[] = {
      {"one name", folder + "/existing.png", folder + "/existing.png"},
      {"a symlink to it", folder + "/link.png", folder + "/existing.png"},
      {"a hard link to it", folder + "/existing.png", folder + "/hard.png"},
      {"a file still to be made, two ways", folder + "/new.png", folder + "/../" + fs::path(folder).filename().string() + "/./new.png"},
      {"a file still to be made, relative and absolute", fs::relative(folder + "/new.png").string(), folder + "/new.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult result = Bandplot({"WORLDWIN_TRACE=" + c.trace, "BGI_SNAPSHOT=" + c.snapshot});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "bandplot: WORLDWIN_TRACE: '" + c.trace + "' is the file BGI_SNAPSHOT names too: one would overwrite the other\n");
    EXPECT_EQ(Contents(folder + "/existing.png"), kEarlier);
    EXPECT_EQ(Names(folder), (std::set<std::string>{"existing.png", "hard.png", "link.png"}));
  }
}

// Where a folder finds names whatever their case, two spellings are one file, existing or
// not, and its inode numbers (a file system in user space gives each spelling its own) do
// not tell; where it does not, they are two files and both are written.
TEST(TraceFile, AndTheSnapshotNamingOneFileInTwoCasesAreRefusedWhereTheFolderFoldsCase) {
  const testing_support::ExfatFolder exfat;
  if (!exfat.Missing().empty()) GTEST_SKIP() << "no exFAT to mount here; it needs " << exfat.Missing();
  const std::string& folder = exfat.Path();
  Put(folder + "/Existing.png", kEarlier);
  fs::create_directories(folder + "/Pictures");
  const struct {
    const char* name;
    std::string trace;
    std::string snapshot;
  } cases[] = {
      {"a file still to be made", folder + "/A.PNG", folder + "/a.png"},
      {"an existing file", folder + "/existing.PNG", folder + "/Existing.png"},
      {"in a folder named in two cases", folder + "/pictures/new.png", folder + "/PICTURES/New.png"},
      {"relative and absolute", "NEW.png", folder + "/new.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult result =
        RunProcess({BANDPLOT_PATH, {}, {"WORLDWIN_TRACE=" + c.trace, "BGI_SNAPSHOT=" + c.snapshot}, testing_support::kNoInput, folder});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "bandplot: WORLDWIN_TRACE: '" + c.trace + "' is the file BGI_SNAPSHOT names too: one would overwrite the other\n");
    EXPECT_EQ(Contents(folder + "/Existing.png"), kEarlier);
    EXPECT_EQ(Names(folder), (std::set<std::string>{"Existing.png", "Pictures"}));
    EXPECT_EQ(Names(folder + "/Pictures"), std::set<std::string>{});
  }

  const testing_support::TempFolder temp;
  const ProcessResult both = Bandplot({"WORLDWIN_TRACE=" + temp.Path() + "/A.PNG", "BGI_SNAPSHOT=" + temp.Path() + "/a.png"});
  EXPECT_EQ(both.exitCode, 0) << both.err;
  ExpectThePicture(temp.Path() + "/a.png");
  EXPECT_EQ(Contents(temp.Path() + "/A.PNG").rfind("WorldMoveTo ", 0), 0U);
}

// Any bytes but '/' and NUL, up to the longest name the folder takes: the temporary name
// beside it must fit too.
TEST(OutputFiles, EveryLegalNameWorks) {
  const testing_support::TempFolder temp;
  const std::string& folder = temp.Path();
  const std::string longest = std::string(251, 'n') + ".png";
  for (const std::string& name : {longest, std::string(longest.size() - 4, 't'), std::string("a b\n\x1B[31m*?.png"), std::string("-")}) {
    SCOPED_TRACE(name.size());
    for (const bool existing : {false, true}) {
      if (existing) Put(folder + "/" + name, kEarlier);
      const ProcessResult result = Bandplot({"BGI_SNAPSHOT=" + folder + "/" + name});
      EXPECT_EQ(result.exitCode, 0) << result.err;
      ExpectThePicture(folder + "/" + name);
      const ProcessResult traced =
          Bandplot({"WORLDWIN_TRACE=" + folder + "/" + name, "BGI_SNAPSHOT=" + folder + "/picture.png"});
      EXPECT_EQ(traced.exitCode, 0) << traced.err;
      EXPECT_EQ(Contents(folder + "/" + name).rfind("WorldMoveTo ", 0), 0U);
      EXPECT_EQ(Names(folder), (std::set<std::string>{name, "picture.png"}));
      fs::remove(folder + "/" + name);
    }
  }
}

constexpr fs::perms kAnyoneMayRun = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec;

// bandplot where a user who may not enter the build's folders can run it: copied into
// `folder`, with the emulator's script beside it as in the build where it runs under one.
std::string BandplotForAnyone(const std::string& folder) {
  const fs::path program = BANDPLOT_PATH;
  const fs::path binary = BANDPLOT_BINARY;
  const fs::path start = fs::path(folder) / "start" / program.filename();
  const fs::path copy = (start.parent_path() / fs::relative(binary, program.parent_path())).lexically_normal();
  for (const fs::path& file : {start, copy}) {
    fs::create_directories(file.parent_path());
    fs::permissions(file.parent_path(), kAnyoneMayRun);
  }
  fs::copy_file(program, start, fs::copy_options::overwrite_existing);
  if (copy != start) fs::copy_file(binary, copy, fs::copy_options::overwrite_existing);
  for (const fs::path& file : {start, copy}) fs::permissions(file, kAnyoneMayRun);
  return start.string();
}

// Each refused with the system's own reason, before anything is drawn: the earlier trace (or
// snapshot) beside it stays, where a failure after the drawing would have replaced it.
TEST(OutputFiles, EveryTargetThatCannotBeWrittenIsRefusedBeforeDrawing) {
  const testing_support::TempFolder temp;
  const std::string& folder = temp.Path();
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);  // a user without rights can look, not write
  const testing_support::TempFolder programs;
  fs::permissions(programs.Path(), kAnyoneMayRun);
  const std::string forAnyone = BandplotForAnyone(programs.Path());
  const std::vector<std::string> withoutRights = {"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody), "--clear-groups"};
  if (geteuid() == 0) {
    std::vector<std::string> probe = withoutRights;
    probe.insert(probe.end(), {"test", "-x", folder, "-a", "-x", forAnyone});
    if (RunProcess({"setpriv", probe, {}}).exitCode != 0) {
      GTEST_SKIP() << "the temporary folder " << folder << " is out of other users' reach (see TMPDIR)";
    }
  }
  fs::create_directories(folder + "/folder");
  fs::create_directories(folder + "/locked");
  ASSERT_EQ(chmod((folder + "/locked").c_str(), 0555), 0);
  Put(folder + "/file", kEarlier);
  Put(folder + "/read-only.png", kEarlier);
  ASSERT_EQ(chmod((folder + "/read-only.png").c_str(), 0444), 0);
  const struct {
    const char* name;
    std::string target;
    std::string reason;
    bool withoutRights;  // as a user who is not root
  } cases[] = {
      {"a folder", folder + "/folder", "Is a directory", false},
      {"a name ending in a slash", folder + "/new/", "Is a directory", false},
      {"a parent that is a file", folder + "/file/picture.png", "Not a directory", false},
      {"a missing folder", folder + "/missing/picture.png", "No such file or directory", false},
      {"a name longer than the folder takes", folder + "/" + std::string(252, 'n') + ".png", "File name too long", false},
      {"a folder without write permission", folder + "/locked/picture.png", "Permission denied", true},
      {"a file without write permission", folder + "/read-only.png", "Permission denied", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool dropRights = c.withoutRights && geteuid() == 0;
    const std::string program = dropRights ? "setpriv" : BANDPLOT_PATH;
    std::vector<std::string> arguments;
    if (dropRights) {
      arguments = withoutRights;
      arguments.push_back(forAnyone);
    }
    for (const bool asSnapshot : {true, false}) {
      SCOPED_TRACE(asSnapshot ? "BGI_SNAPSHOT" : "WORLDWIN_TRACE");
      const std::string other = folder + (asSnapshot ? "/trace.txt" : "/picture.png");
      Put(other, kEarlier);
      ASSERT_EQ(chmod(other.c_str(), 0666), 0);
      ASSERT_EQ(chmod(folder.c_str(), 0777), 0);  // where the other file is written
      const ProcessResult result = RunProcess(
          {program, arguments,
           {(asSnapshot ? "BGI_SNAPSHOT=" : "WORLDWIN_TRACE=") + c.target, (asSnapshot ? "WORLDWIN_TRACE=" : "BGI_SNAPSHOT=") + other}});
      EXPECT_EQ(result.exitCode, 1);
      const std::string setting = asSnapshot ? "bgi: BGI_SNAPSHOT: " : "bandplot: WORLDWIN_TRACE: ";
      EXPECT_EQ(result.err, setting + "cannot write '" + c.target + "': " + c.reason + "\n");
      EXPECT_EQ(Contents(other), kEarlier) << "drawn before the refusal";
      fs::remove(other);
      EXPECT_EQ(Names(folder), (std::set<std::string>{"file", "folder", "locked", "read-only.png"}));
    }
  }
}

// A closed descriptor 1 or 2 is not the trace's to take: the program's own messages go
// nowhere, and the trace holds only the trace.
TEST(StandardStreams, ClosedAtStartAreNotTakenByTheTrace) {
  const testing_support::TempFolder temp;
  const std::string& folder = temp.Path();
  const std::string trace = folder + "/trace.txt";
  for (const char* closing : {"2>&-", ">&-", "<&- 2>&-"}) {
    SCOPED_TRACE(closing);
    for (const std::string& snapshot : {folder + "/picture.png", folder + "/missing/picture.png"}) {
      Put(trace, kEarlier);
      const ProcessResult result = RunProcess(
          testing_support::Shell(std::string("exec \"$1\" ") + closing, {BANDPLOT_PATH}, {"WORLDWIN_TRACE=" + trace, "BGI_SNAPSHOT=" + snapshot}));
      const std::string written = Contents(trace);
      if (snapshot.find("missing") != std::string::npos) {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(written, kEarlier);
      } else {
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(written.rfind("WorldMoveTo ", 0), 0U);
        EXPECT_EQ(written.find("bgi"), std::string::npos);
      }
    }
  }
}

TEST(HelpAndVersion, ThatCannotBeWrittenIsAnError) {
  const struct {
    const char* redirection;
    const char* reason;
  } cases[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
  for (const char* option : {"help", "version"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(option) + " " + c.redirection);
      const ProcessResult result =
          RunProcess(testing_support::Shell(std::string("exec \"$1\" \"$2\" ") + c.redirection, {FOCIPLOT_PATH, std::string("--") + option}));
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.err, std::string("fociplot: cannot write the ") + option + ": " + c.reason + "\n");
    }
  }
}

// A run ended by TERM, INT or HUP at any moment: no temporary file is left, and the trace, the
// snapshot and the animation (where the build writes one) are each either the earlier file or
// the whole new one.
TEST(EndingSignals, KillingRunsAtRandomMomentsLeavesNoTemporaryFileAndEveryFileWhole) {
  const testing_support::TempFolder temp;
  const std::string& folder = temp.Path();
  const std::string trace = folder + "/trace.txt";
  const std::string png = folder + "/picture.png";
  const std::string gif = folder + "/drawing.gif";
  const bool animated = std::string_view(CURVEPLOTS_ANIMATION_WRITER) == "gif";
  std::vector<std::string> environment = {"WORLDWIN_TRACE=" + trace, "BGI_SNAPSHOT=" + png};
  std::set<std::string> names = {"picture.png", "trace.txt"};
  if (animated) {
    environment.push_back("BGI_ANIMATION=" + gif);
    names.insert("drawing.gif");
  }
  // The shortest of a few runs: the first, loading everything, or one the machine held up would
  // spread the signals mostly after the end.
  auto runTime = std::chrono::microseconds::max();
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunProcess({SCANPLOT_PATH, {}, environment}).exitCode, 0);
    runTime = std::min(runTime, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
  }
  const std::string wholeTrace = Contents(trace);
  const std::string wholePng = Contents(png);
  const std::string wholeGif = animated ? Contents(gif) : kEarlier;
  std::mt19937 random(17);
  // The moments spread over the run and a little after it. A run that ended before its signal
  // came shows the runs to be shorter now than that: the spread shrinks to the moment it
  // missed. The runs go on until enough of them were ended by their signal.
  auto latest = runTime * 5 / 4;
  constexpr int kRuns = 100;
  constexpr int kInterrupted = 50;
  constexpr int kMostRuns = 400;
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  int interrupted = 0;
  int run = 0;
  for (; run < kMostRuns && (run < kRuns || interrupted < kInterrupted); ++run) {
    const std::chrono::microseconds moment(
        std::uniform_int_distribution<std::chrono::microseconds::rep>(0, latest.count())(random));
    SCOPED_TRACE("run " + std::to_string(run) + ", signalled after " + std::to_string(moment.count()) + " us");
    Put(trace, kEarlier);
    Put(png, kEarlier);
    if (animated) Put(gif, kEarlier);
    testing_support::Child child({SCANPLOT_PATH, {}, environment});
    std::this_thread::sleep_for(moment);
    kill(child.Pid(), signals[run % 3]);
    const ProcessResult result = child.Wait(60s);
    EXPECT_TRUE(result.exitCode == 0 || result.signal == signals[run % 3]) << result.exitCode << " " << result.signal;
    if (result.signal != 0) {
      ++interrupted;
    } else {
      latest = moment;
    }
    EXPECT_EQ(Names(folder), names);
    const std::string traceAfter = Contents(trace);
    const std::string pngAfter = Contents(png);
    EXPECT_TRUE(traceAfter == kEarlier || traceAfter == wholeTrace) << traceAfter.size() << " bytes";
    EXPECT_TRUE(pngAfter == kEarlier || pngAfter == wholePng) << pngAfter.size() << " bytes";
    if (animated) {
      const std::string gifAfter = Contents(gif);
      EXPECT_TRUE(gifAfter == kEarlier || gifAfter == wholeGif) << gifAfter.size() << " bytes";
    }
  }
  EXPECT_GE(interrupted, kInterrupted) << "only " << interrupted << " of " << run << " runs were ended by their signal";
}

}  // namespace
