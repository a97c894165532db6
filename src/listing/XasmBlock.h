#pragma once
// The block that XASM is writing at the point the source has reached. XASM
// continues its block at a plain ORG of the address after that block's last
// byte, and writes a repeated $FFFF header only before a block that ORG f:
// starts; RUN and INI write blocks of their own, after which any ORG starts a
// new block. The source gives back the file's segments only when each ORG
// that must start a block of its own says so.

#include <cstdint>
#include <string_view>

namespace listing {

class XasmBlock {
 public:
  // The prefix of the ORG of a segment that starts at first: "a:" where a
  // plain ORG would continue the open block, "f:" after a repeated header,
  // else none. After a block that ends at $FFFF the address wraps to $0000:
  // ORG a: there is right however XASM counts past $FFFF.
  std::string_view OriginPrefix(uint16_t first) const;

  // An ORG of first began a block.
  void Start(uint16_t first) {
    open = true;
    next = first;
    afterHeader = false;
  }
  // The source has listed bytes up to last.
  void ListedUpTo(uint16_t last) { next = static_cast<uint16_t>(last + 1); }
  // A repeated $FFFF header waits for the next ORG.
  void HeaderRepeated() { afterHeader = true; }
  // A RUN or INI ended the block; a header waiting for a block is lost there.
  void End() { *this = {}; }

 private:
  bool open = false;         // an ORG began it and no RUN or INI has ended it since
  uint16_t next = 0;         // the address after its last byte
  bool afterHeader = false;  // a repeated $FFFF header waits for the next ORG
};

}  // namespace listing
