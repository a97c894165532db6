// A processor other than x86-64: ChecksumRun asks ChecksumBlocksAvailable()
// first and uses the libraries, so the blocks are never added here.
#include "digest/ChecksumBlocks.h"

namespace digest {

bool ChecksumBlocksAvailable() { return false; }

void AddBlocks(BlockSums&, std::span<const uint8_t>) {}

Checksums FinishBlocks(const BlockSums&, std::span<const uint8_t>, uint64_t) { return {}; }

}  // namespace digest
