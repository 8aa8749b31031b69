#include "platform/quoted.hpp"

#include <cstddef>

namespace platform {

namespace {

unsigned char At(std::string_view text, std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; }

// The length of the well-formed UTF-8 sequence of two to four bytes at `start`, 0 if there is
// none: no overlong form, no surrogate, nothing past U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t start) {
  const unsigned char lead = At(text, start);
  std::size_t length = 0;
  unsigned char low = 0x80;  // the second byte's range
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (At(text, start + 1) < low || At(text, start + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (At(text, start + i) < 0x80 || At(text, start + i) > 0xBF) return 0;
  }
  return length;
}

char32_t CodePoint(std::string_view text, std::size_t start, std::size_t length) {
  static constexpr unsigned char kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t point = At(text, start) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) point = (point << 6) | (At(text, start + i) & 0x3F);
  return point;
}

bool Invisible(char32_t point) {
  return (point >= 0x80 && point <= 0x9F) || (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string escaped;
  const auto hex = [&escaped](unsigned char byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    escaped += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0x0F]};
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = At(text, i);
    if (byte < 0x80) {
      if (byte == '\\') {
        escaped += "\\\\";
      } else if (byte == '\n') {
        escaped += "\\n";
      } else if (byte == '\t') {
        escaped += "\\t";
      } else if (byte < 0x20 || byte == 0x7F) {
        hex(byte);
      } else {
        escaped += text[i];
      }
      ++i;
      continue;
    }
    const std::size_t length = SequenceLength(text, i);
    if (length == 0) {
      hex(byte);
      ++i;
      continue;
    }
    const bool invisible = Invisible(CodePoint(text, i, length));
    for (std::size_t end = i + length; i < end; ++i) {
      if (invisible) {
        hex(At(text, i));
      } else {
        escaped += text[i];
      }
    }
  }
  return escaped;
}

std::string Quoted(std::string_view text) { return "'" + Escaped(text) + "'"; }

}  // namespace platform
