/*
 * Checks the sentences that report a finished action: sizes in a fitting unit, singular or plural
 * by count, and a path cut down to its last name, even with a slash at its end.
 */
#include "core/OutcomeTexts.h"

#include <gtest/gtest.h>

namespace foliot {
namespace {

TEST(OutcomeTextsTest, SizesInTheirUnit) {
  struct Case {
    std::int64_t bytes;
    const char* shown;
  };
  // 10 * 1024 - 1 is 9.999 KB, which rounds to 10.0 and keeps its decimal, while 250 KB has none.
  // The LL suffixes matter: 5 << 30 would overflow a 32-bit int.
  const Case cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {1023, "1023 bytes"},
      {1024, "1.0 KB"},
      {10 * 1024 - 1, "10.0 KB"},
      {250 * 1024, "250 KB"},
      {300LL << 20, "300 MB"},
      {(5LL << 30) / 2, "2.5 GB"},
      {3LL << 40, "3.0 TB"},
  };
  for (const Case& c : cases) EXPECT_EQ(sizeText(c.bytes), c.shown) << c.bytes;
}

TEST(OutcomeTextsTest, TextsNameTheFileAndCount) {
  EXPECT_EQ(compactedText("/home/u/foliot/FOLIOT.mdb", 300LL << 20, 250LL << 20),
            "Compacted FOLIOT.mdb: 300 MB to 250 MB");
  EXPECT_EQ(purgedText(1), "Purged 1 deleted file");
  EXPECT_EQ(purgedText(0), "Purged 0 deleted files");
  EXPECT_EQ(markedText(12), "12 files marked for retrieval");
  EXPECT_EQ(exportedText(1, "/tmp/a b.csv"), "Exported 1 file to a b.csv");
  EXPECT_EQ(importedText("/srv/mirror/", {1, 2, 1, 0}),
            "Imported mirror: 1 site, 2 directories, 1 file added, 0 updated");
  EXPECT_EQ(importedText("LIST.TXT", {0, 1, 6, 3}),
            "Imported LIST.TXT: 0 sites, 1 directory, 6 files added, 3 updated");
}

}  // namespace
}  // namespace foliot
