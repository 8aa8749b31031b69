#include "platform/windows/system_text.hpp"

#include "platform/setting_table.hpp"

namespace platform {

std::wstring Widened(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Narrowed(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::string narrow(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr)),
                     '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
  return narrow;
}

std::string SystemReason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                     0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = Narrowed(std::wstring_view(text, text != nullptr ? length : 0));
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.' || reason.back() == ' ')) {
    reason.pop_back();
  }
  return reason.empty() ? "error " + std::to_string(error) : reason;
}

std::string QuotedPath(std::string_view path) {
  std::string quoted = "'";
  for (std::size_t start = 0;;) {
    const std::size_t separator = std::min(path.find('\\', start), path.size());
    const std::string part = Quoted(path.substr(start, separator - start));
    quoted += std::string_view(part).substr(1, part.size() - 2);
    if (separator == path.size()) return quoted + "'";
    quoted += '\\';
    start = separator + 1;
  }
}

}  // namespace platform
