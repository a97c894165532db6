#pragma once
// Text from the file (its name, its bytes) put into the page: the characters
// that mean something to HTML as references, and whatever is no printable
// character as \xHH, so that no byte of the file can end an element or an
// attribute, or make the page's UTF-8 invalid.

#include <string>
#include <string_view>

namespace html {

// Appends text to out, fit for an element's content or a quoted attribute.
// Valid UTF-8 sequences of two to four bytes stay as they are.
void AppendText(std::string& out, std::string_view text);

std::string Escaped(std::string_view text);

}  // namespace html
