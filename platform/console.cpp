#include "platform/console.hpp"

#include <cstdio>
#include <string>

namespace platform {

namespace {

std::string* typedInput = nullptr;
std::string* writtenOutput = nullptr;

}  // namespace

void WriteLine(std::string_view text) {
  if (writtenOutput != nullptr) {
    writtenOutput->append(text).push_back('\n');
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void ReadLine() {
  if (typedInput != nullptr) {
    const std::size_t end = typedInput->find('\n');
    typedInput->erase(0, end == std::string::npos ? end : end + 1);
    return;
  }
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
  }
}

void RedirectConsole(std::string* typed, std::string* written) {
  typedInput = typed;
  writtenOutput = written;
}

}  // namespace platform
