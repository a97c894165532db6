#pragma once

namespace cli {

// The program's version, set once, as the project's version in CMakeLists.txt.

inline constexpr const char* versionBanner = "Tolvane v" TOLVANE_VERSION "\n";

}  // namespace cli
