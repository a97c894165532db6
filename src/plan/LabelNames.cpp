/*
 * Makes the listing's own label names and tests names from elsewhere against them and against the
 * assemblers' words. The tests are independent of each other, so a caller that wants a usable name
 * has to ask for the shape, the generated form and the reserved words in turn. Comparisons ignore
 * case, all through the same Upper.
 */
#include "plan/LabelNames.h"

#include <algorithm>
#include <cctype>

#include "cpu/OpcodeTable.h"
#include "text/Hex.h"

namespace plan {

namespace {

// XASM's directives and pseudo instructions, and the register names, in
// alphabetical order.
constexpr std::array<std::string_view, 55> assemblerWords{{
    "A",
    "ADB",
    "ADD",
    "ADW",
    "DEW",
    "DTA",
    "EIF",
    "ELI",
    "ELS",
    "END",
    "EQU",
    "ERT",
    "ICL",
    "IFT",
    "INI",
    "INS",
    "INW",
    "JCC",
    "JCS",
    "JEQ",
    "JMI",
    "JNE",
    "JPL",
    "JVC",
    "JVS",
    "MVA",
    "MVX",
    "MVY",
    "MWA",
    "MWX",
    "MWY",
    "OPT",
    "ORG",
    "RCC",
    "RCS",
    "REQ",
    "RMI",
    "RNE",
    "RPL",
    "RUN",
    "RVC",
    "RVS",
    "SBB",
    "SBW",
    "SCC",
    "SCS",
    "SEQ",
    "SMI",
    "SNE",
    "SPL",
    "SUB",
    "SVC",
    "SVS",
    "X",
    "Y",
}};

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The digits fill places 1 to 4; the sixth char stays zero from the initializer, which is why
// users of the name as a string take size() - 1 characters.
GeneratedName GeneratedLabel(uint16_t address) {
  GeneratedName name{'L'};
  text::PutHex4(name.data() + 1, address);
  return name;
}

bool IsLabelName(std::string_view name) {
  if (name.empty() || name.size() > labelNameLimit || !(IsLetter(name[0]) || name[0] == '_')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return IsLetter(c) || IsDigit(c) || c == '_'; });
}

// Either case counts, so l20ff has the form, and so does a plain word such as Laced, whose last
// four letters are hexadecimal digits.
bool HasGeneratedForm(std::string_view name) {
  if (name.size() != 5 || Upper(name[0]) != 'L') return false;
  return std::all_of(name.begin() + 1, name.end(),
                     [](char c) { return text::HexDigitValue(c) >= 0; });
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

bool IsReservedWord(std::string_view name) {
  for (const cpu::OpcodeInfo& info : cpu::OpcodeTable) {
    if (info.mnemonic != nullptr && SameNameIgnoringCase(name, std::string_view(info.mnemonic, 3))) return true;
  }
  return std::any_of(assemblerWords.begin(), assemblerWords.end(),
                     [name](std::string_view word) { return SameNameIgnoringCase(name, word); });
}

}  // namespace plan
