#include <windows.h>
#include <process.h>
#include <psapi.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/windows/system_text.hpp"
#include "tests/support/process.hpp"

namespace testing_support {

const char* const kNoInput = "NUL";

namespace {

HANDLE Handle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
std::intptr_t Number(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

std::runtime_error Failure(const std::string& what) {
  return std::runtime_error(what + " failed (error " + std::to_string(GetLastError()) + ")");
}

// The command line that the C runtime splits back into these arguments.
std::string CommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
      line += argument;
      continue;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
      backslashes = 0;
      line += c;
    }
    line.append(2 * backslashes, '\\');
    line += '"';
  }
  return line;
}

// This process's environment with the changes made, as a block of NAME=value strings.
std::wstring EnvironmentBlock(const std::vector<std::string>& changes) {
  std::vector<std::wstring> merged;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) merged.emplace_back(entry);
  FreeEnvironmentStringsW(strings);
  for (const std::string& utf8 : changes) {
    const std::wstring change = platform::Widened(utf8);
    const std::wstring name = change.substr(0, change.find(L'=') + 1);
    std::erase_if(merged, [&name](const std::wstring& e) { return _wcsnicmp(e.c_str(), name.c_str(), name.size()) == 0; });
    if (change.size() > name.size()) merged.push_back(change);
  }
  std::wstring block;
  for (const std::wstring& entry : merged) block += entry + L'\0';
  return block + L'\0';
}

// Starts the program, its outputs into new pipes whose read ends go to `outputs`; nothing,
// and the system's error, where it could not be started.
std::optional<PROCESS_INFORMATION> StartWithPipes(const Launch& launch, std::intptr_t (&outputs)[2], DWORD& error) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input = CreateFileW(platform::Widened(launch.inputPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (input == INVALID_HANDLE_VALUE) throw Failure("opening " + launch.inputPath);
  HANDLE writeEnds[2];
  for (int i = 0; i < 2; ++i) {
    HANDLE readEnd = nullptr;
    if (CreatePipe(&readEnd, &writeEnds[i], &inherited, 0) == 0) throw Failure("CreatePipe");
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    outputs[i] = Number(readEnd);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = writeEnds[0];
  startup.hStdError = writeEnds[1];
  std::vector<std::string> arguments = {launch.program};
  arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
  std::wstring line = platform::Widened(CommandLine(arguments));
  std::wstring environment = EnvironmentBlock(launch.environment);
  const std::wstring folder = platform::Widened(launch.folder);
  PROCESS_INFORMATION started{};
  const BOOL spawned = CreateProcessW(platform::Widened(launch.program).c_str(), line.data(), nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT, environment.data(), folder.empty() ? nullptr : folder.c_str(),
                                      &startup, &started);
  error = GetLastError();
  CloseHandle(input);
  CloseHandle(writeEnds[0]);
  CloseHandle(writeEnds[1]);
  if (spawned == 0) return std::nullopt;
  return started;
}

}  // namespace

// wine at times cannot lay out a new process's memory ("failed to map the shared user data"):
// the process ends before the program begins, and CreateProcess says ERROR_INTERNAL_ERROR.
// Such a program never ran; it is started again, a few times at the most.
Child::Child(const Launch& launch) {
  constexpr int kStarts = 3;
  for (int start = 1;; ++start) {
    DWORD error = 0;
    if (const std::optional<PROCESS_INFORMATION> started = StartWithPipes(launch, outputs_, error)) {
      CloseHandle(started->hThread);
      process_ = Number(started->hProcess);
      pid_ = static_cast<pid_t>(started->dwProcessId);
      return;
    }
    CloseOutputs();
    if (error != ERROR_INTERNAL_ERROR || start == kStarts) {
      throw std::runtime_error("cannot start " + launch.program + " (error " + std::to_string(error) + ")");
    }
  }
}

// Anonymous pipes cannot be waited on together: they are looked at in turn.
bool Child::Collect(milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string* sinks[2] = {&result_.out, &result_.err};
  for (;;) {
    if (outputs_[0] < 0 && outputs_[1] < 0) return false;
    bool read = false;
    for (int i = 0; i < 2; ++i) {
      if (outputs_[i] < 0) continue;
      DWORD available = 0;
      if (PeekNamedPipe(Handle(outputs_[i]), nullptr, 0, nullptr, &available, nullptr) == 0) {
        CloseHandle(Handle(outputs_[i]));  // the child's end is closed
        outputs_[i] = -1;
        read = true;
        continue;
      }
      if (available == 0) continue;
      char buffer[4096];
      DWORD n = 0;
      if (ReadFile(Handle(outputs_[i]), buffer, std::min<DWORD>(available, sizeof buffer), &n, nullptr) != 0) {
        sinks[i]->append(buffer, n);
        // Console lines end in CR LF here: the tests compare them as lines.
        for (std::size_t at; (at = sinks[i]->find("\r\n")) != std::string::npos;) sinks[i]->erase(at, 1);
      }
      read = true;
    }
    if (read || std::chrono::steady_clock::now() >= deadline) return outputs_[0] >= 0 || outputs_[1] >= 0;
    Sleep(1);
  }
}

void Child::CloseOutputs() {
  for (std::intptr_t& output : outputs_) {
    if (output >= 0) CloseHandle(Handle(output));
    output = -1;
  }
}

bool Child::Reap(bool wait) {
  if (reaped_ || process_ < 0) return reaped_;
  if (WaitForSingleObject(Handle(process_), wait ? INFINITE : 0) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  GetExitCodeProcess(Handle(process_), &code);
  result_.exitCode = static_cast<int>(code);
  CloseHandle(Handle(process_));
  process_ = -1;
  reaped_ = true;
  return true;
}

void Child::Kill() {
  TerminateProcess(Handle(process_), 255);
  WaitForSingleObject(Handle(process_), INFINITE);
  result_.signal = -1;  // no signals here: killed all the same
}

double CpuSeconds(pid_t pid) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return 0;
  FILETIME created, exited, kernel, user;
  const BOOL known = GetProcessTimes(process, &created, &exited, &kernel, &user);
  CloseHandle(process);
  if (known == 0) return 0;
  const auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

double DemandSeconds(pid_t pid) { return CpuSeconds(pid); }  // the system keeps no time spent ready

std::string MappedFiles(pid_t pid) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) throw Failure("opening process " + std::to_string(pid));
  HMODULE modules[1024];
  DWORD size = 0;
  const BOOL listed = EnumProcessModules(process, modules, sizeof modules, &size);
  std::string files;
  for (DWORD i = 0; listed != 0 && i < size / sizeof(HMODULE); ++i) {
    char name[MAX_PATH];
    if (GetModuleFileNameExA(process, modules[i], name, MAX_PATH) != 0) files += std::string(name) + '\n';
  }
  CloseHandle(process);
  if (listed == 0) throw Failure("listing the modules of process " + std::to_string(pid));
  return files;
}

void SetVariable(const char* name, const char* value) { _putenv_s(name, value != nullptr ? value : ""); }

TempFolder::TempFolder() : owner_(_getpid()) {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (unsigned attempt = 0;; ++attempt) {
    path_ = (base / ("curveplots-test-" + std::to_string(owner_) + "-" + std::to_string(attempt))).generic_string();
    if (CreateDirectoryA(path_.c_str(), nullptr) != 0) return;
    if (GetLastError() != ERROR_ALREADY_EXISTS || attempt == 1000) throw Failure("creating " + path_);
  }
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
