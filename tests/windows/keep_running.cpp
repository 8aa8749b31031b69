// Starts a program and keeps it running until this one's input ends, as a user's open program
// would be while an installer runs: keep_running.exe PROGRAM.exe. The program is held
// suspended before its first instruction, so it needs no display, and is ended at the end.
// Prints "running" once it runs; exits 1 when it cannot be started.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: keep_running PROGRAM.exe\n");
    return 2;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string command = std::string("\"") + argv[1] + "\"";
  if (CreateProcessA(argv[1], command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                     &process) == 0) {
    std::fprintf(stderr, "keep_running: cannot start %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  std::printf("running\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}
