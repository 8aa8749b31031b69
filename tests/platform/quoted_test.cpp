// Outside text in a message: nothing that a terminal acts on or that reorders what it shows
// gets through raw, and every other character does.
#include <gtest/gtest.h>

#include <string>

#include "platform/quoted.hpp"

namespace {

TEST(Quoted, EscapesEveryControlAndDirectionOverrideAndKeepsAllOtherText) {
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain", "vga 640x480", "'vga 640x480'"},
      {"backslash, line feed, tab", "a\\b\nc\td", "'a\\\\b\\nc\\td'"},
      {"C0 controls and DEL", "\x1B[2J\a\x7F", "'\\x1B[2J\\x07\\x7F'"},
      {"NUL", std::string("a\0b", 3), "'a\\x00b'"},
      {"raw C1 bytes", "\x9B" "31m\x80\x9F", "'\\x9B31m\\x80\\x9F'"},
      {"C1 controls in UTF-8", "\xC2\x80\xC2\x9B", "'\\xC2\\x80\\xC2\\x9B'"},
      {"the first characters past C1", "\xC2\xA0\xC3\xA9", "'\xC2\xA0\xC3\xA9'"},
      {"direction overrides and embeddings", "\xE2\x80\xAA\xE2\x80\xAE", "'\\xE2\\x80\\xAA\\xE2\\x80\\xAE'"},
      {"direction isolates", "\xE2\x81\xA6\xE2\x81\xA9", "'\\xE2\\x81\\xA6\\xE2\\x81\\xA9'"},
      {"neighbours of the overrides", "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", "'\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA'"},
      {"other scripts and symbols", "\xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80", "'\xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80'"},
      {"a lone continuation byte", "a\xA9", "'a\\xA9'"},
      {"a sequence cut short", "\xE2\x80", "'\\xE2\\x80'"},
      {"an overlong form of a C1 control", "\xE0\x82\x9B", "'\\xE0\\x82\\x9B'"},
      {"an overlong slash", "\xC0\xAF", "'\\xC0\\xAF'"},
      {"a surrogate", "\xED\xA0\x80", "'\\xED\\xA0\\x80'"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "'\\xF4\\x90\\x80\\x80'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::Quoted(c.text), c.shown);
    EXPECT_EQ("'" + platform::Escaped(c.text) + "'", c.shown);
  }
}

}  // namespace
