/*
 * Passes plain names through and single-quotes the rest, an empty one included, since unquoted it
 * would vanish from the command.
 */
#include "text/ShellWord.h"

#include <algorithm>

namespace text {

std::string ShellWord(std::string_view name) {
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("%+,-./:=@_").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(name);
  std::string word = "'";
  // Closes the quotes, escapes the quote and reopens them: a'b becomes 'a'\''b'.
  for (const char c : name) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

}  // namespace text
