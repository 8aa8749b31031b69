#include "platform/console.hpp"

#include <iostream>
#include <limits>

namespace platform {

namespace {

std::istream* consoleInput = nullptr;
std::ostream* consoleOutput = nullptr;

std::istream& Input() { return consoleInput != nullptr ? *consoleInput : std::cin; }
std::ostream& Output() { return consoleOutput != nullptr ? *consoleOutput : std::cout; }

}  // namespace

void WriteLine(std::string_view text) { Output() << text << std::endl; }

void ReadLine() { Input().ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

void RedirectConsole(std::istream* input, std::ostream* output) {
  consoleInput = input;
  consoleOutput = output;
}

}  // namespace platform
