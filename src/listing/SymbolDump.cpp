#include "listing/SymbolDump.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "listing/AtariSymbols.h"
#include "listing/Dialect.h"

namespace listing {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool DumpWritesFile(uint32_t mask) { return mask != 0; }

int DumpSymbols(const char* fileName, SyntaxMode syntax, uint32_t mask) {
  if (!DumpWritesFile(mask)) return 1;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName, "w"));
  if (!file) return 0;
  bool written = true;
  // A dialect that has no include file leaves it empty.
  const listing::Dialect& dialect = listing::DialectOf(syntax);
  if (dialect.symbolFile != nullptr) {
    for (const AtariSymbol& symbol : atariSymbols) {
      if ((static_cast<uint32_t>(symbol.category) & mask) == 0) continue;
      // BASE+d is not a label: the assembler forms it from BASE.
      if (std::strchr(symbol.name, '+') != nullptr) continue;
      if (std::fprintf(file.get(), "%s%.*s$%04X\n", symbol.name, static_cast<int>(dialect.equate.size()),
                       dialect.equate.data(), static_cast<unsigned>(symbol.address & 0xFFFF)) < 0) {
        written = false;
        break;
      }
    }
  }
  // The stream keeps the last lines in its buffer until the close, so a full
  // disk may show only there.
  if (std::fclose(file.release()) != 0) written = false;
  return written ? 1 : 0;
}

}  // namespace listing
