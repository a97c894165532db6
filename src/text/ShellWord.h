#pragma once
// A name as one word for the shell, for the commands that hints show.

#include <string>
#include <string_view>

namespace text {

// As it is when it holds nothing the shell would take apart, else in single quotes.
std::string ShellWord(std::string_view name);

}  // namespace text
