/*
 * Runs one table of strings through AppendText and Escaped and expects the same HTML from both.
 * Markup characters become references, well-formed UTF-8 letters pass unchanged, and bytes that
 * form no accepted character are spelled out in hex.
 */
#include "html/HtmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeCase {
  const char* title;
  std::string text;
  std::string html;
};

TEST(AppendText, EscapesWhatEndsAnElementOrAnAttributeAndWhatIsNoCharacter) {
  // A string with a NUL needs an explicit length, or it would end there. The lead byte E2 and the
  // A after it are two literals because A is a hex digit and would join the escape.
  const EscapeCase cases[] = {
      {"plain text stays", "HELLO, ATARI", "HELLO, ATARI"},
      {"markup", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"references and quotes", "a&b \"c\" 'd'", "a&amp;b &quot;c&quot; &#39;d&#39;"},
      {"tabs and line ends stay", "a\tb\n", "a\tb\n"},
      {"control characters", std::string("\x01\x1B\x7F", 3), "\\x01\\x1B\\x7F"},
      {"a NUL byte", std::string("a\0b", 3), "a\\x00b"},
      {"ATASCII end of line", "\x9B", "\\x9B"},
      {"UTF-8 letters stay", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"an overlong form", "\xC0\xBC", "\\xC0\\xBC"},
      {"a cut sequence at the end", "a\xE2\x82", "a\\xE2\\x82"},
      {"a lead byte without its tail", "\xE2" "A", "\\xE2A"},
      {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"a C1 control", "\xC2\x85", "\\xC2\\x85"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.title);
    // The prefix shows that AppendText adds to the string.
    std::string out = "kept ";
    html::AppendText(out, c.text);
    EXPECT_EQ(out, "kept " + c.html);
    EXPECT_EQ(html::Escaped(c.text), c.html);
  }
}

}  // namespace
