// The load fingerprint: its canonical form built by hand, and equal for two
// files exactly when they load the same.

#include "compare/LoadFingerprint.h"

#include <gtest/gtest.h>

#include "compare/LoadCompare.h"
#include "support/LoadFileBuilder.h"
#include "support/NeedsDigests.h"
#include "xex/LoadScan.h"

namespace {

using LoadFingerprintTest = NeedsDigests;

digest::Sha256Value Fingerprint(const Bytes& file) { return compare::LoadFingerprint(file); }

digest::Sha256Value Sha256(const Bytes& bytes) {
  digest::Sha256 sha;
  sha.Update(bytes);
  return sha.Final();
}

TEST_F(LoadFingerprintTest, CanonicalFormByHand) {
  const Bytes file = LoadFileBuilder()
                         .Segment(0x2001, {0x00})
                         .Segment(0x2000, {0xA9})
                         .Init(0x2000)
                         .Segment(0xCFFF, {0x77, 0xFE, 0x01})  // across the first register
                         .Segment(0x2001, {0x01})
                         .Segment(0x2000, {0xA9})  // no change
                         .Run(0x2000);
  const Bytes form = {
      'M', 0x00, 0x20, 0x01, 0x20, 0xA9, 0x00,  // $2000-$2001 before the init call
      'I', 0x00, 0x20,                          // init call $2000
      'M', 0xFF, 0xCF, 0xFF, 0xCF, 0x77,        // $CFFF before the register store
      'H', 0x00, 0xD0, 0x01, 0xD0, 0xFE, 0x01,  // hardware store $D000-$D001
      'M', 0x01, 0x20, 0x01, 0x20, 0x01,        // $2001 changed at the end
      'R', 0x00, 0x20,                          // run address
      'E',
  };
  EXPECT_EQ(Fingerprint(file), Sha256(form));
  // Just the header: no segment follows it, and the load is marked as stopped.
  EXPECT_EQ(Fingerprint(LoadFileBuilder()), Sha256({'F'}));
  EXPECT_EQ(Fingerprint(LoadFileBuilder().Segment(0x0000, {0x00})), Sha256({'E'}));
  EXPECT_EQ(Fingerprint(LoadFileBuilder().RawSegment(0x2000, 0x20FF, {})), Sha256({'F'}));
}

// Pairs on both sides of the line: same load, or one difference of each kind.
TEST_F(LoadFingerprintTest, EqualExactlyForTheSameLoad) {
  const Bytes base = LoadFileBuilder().Filled(0x2000, 0x20, 1).Init(0x2000).Segment(0xD301, {0xFE}).Run(0x2000);
  const Bytes files[] = {
      base,
      LoadFileBuilder().Run(0x2000).Filled(0x2010, 0x10, 1).Header().Filled(0x2000, 0x10, 1).Init(0x2000)
          .Segment(0xD301, {0xFE}),
      LoadFileBuilder().Filled(0x2000, 0x20, 1).Init(0x2000).Segment(0xD301, {0xFE}).Run(0x2001),
      LoadFileBuilder().Filled(0x2000, 0x20, 1).Init(0x2001).Segment(0xD301, {0xFE}).Run(0x2000),
      LoadFileBuilder().Filled(0x2000, 0x20, 1).Init(0x2000).Segment(0xD301, {0xFF}).Run(0x2000),
      LoadFileBuilder().Filled(0x2000, 0x20, 1).Segment(0xD301, {0xFE}).Init(0x2000).Run(0x2000),
      LoadFileBuilder().Filled(0x2000, 0x1F, 1).Init(0x2000).Segment(0xD301, {0xFE}).Filled(0x201F, 1, 1).Run(0x2000),
      LoadFileBuilder().Filled(0x2000, 0x20, 1).Init(0x2000).Segment(0xD301, {0xFE}),
      Join({base, LoadFileBuilder(false).RawSegment(0x3000, 0x30FF, {})}),
      Join({base, LoadFileBuilder(false).Segment(0x0000, {0x00})}),
  };
  for (const Bytes& a : files) {
    for (const Bytes& b : files) {
      const bool sameEnd = xex::ScanLoadFile(a).fault.code == xex::ScanLoadFile(b).fault.code;
      const bool same = sameEnd && compare::CompareLoads(a, b).Same();
      EXPECT_EQ(Fingerprint(a) == Fingerprint(b), same)
          << (&a - files) << " against " << (&b - files);
    }
  }
}

}  // namespace
