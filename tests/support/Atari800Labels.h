#pragma once
// A label file read as atari800's monitor reads it with LABELS LOAD
// (load_user_labels in its monitor.c): the first run of four or more
// hexadecimal digits, ended by a blank, is the value; the rest of the line,
// after the blanks, is the name. Lines without both are skipped.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::vector<std::pair<uint16_t, std::string>> ReadAsAtari800Labels(const std::string& text);
