#include "core/import/IndexDate.h"
#include "core/import/TextDecoding.h"

#include <gtest/gtest.h>

namespace foliot {
namespace {

TEST(TextDecoding, Utf8StaysAndOtherBytesAreWindows1252) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain ascii", "plain ascii"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},                // already UTF-8
      {"caf\xe9", "caf\xc3\xa9"},                                              // é in Windows-1252
      {"\x80 \x93quoted\x94", "\xe2\x82\xac \xe2\x80\x9cquoted\xe2\x80\x9d"},  // € and curly quotes
      {"\x81", "\xc2\x81"},                                                    // unassigned keeps its code point
      {"\xc3", "\xc3\x83"},                                                    // a cut-off UTF-8 lead byte
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                                        // overlong form is not UTF-8
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},                        // a surrogate is not UTF-8
  };
  for (const Case& c : cases) {
    std::string line = c.in;
    toUtf8InPlace(line);
    EXPECT_EQ(line, c.out) << c.in;
    EXPECT_TRUE(isValidUtf8(line));
  }
}

TEST(IndexDate, SixDigitsThatFormADate) {
  struct Case {
    const char* in;
    std::optional<std::string> out;
  };
  const Case cases[] = {
      {"940915", "1994-09-15"}, {"000101", "2000-01-01"}, {"291231", "2029-12-31"}, {"300101", "1930-01-01"},
      {"960229", "1996-02-29"}, {"000229", "2000-02-29"}, {"970229", std::nullopt}, {"941301", std::nullopt},
      {"940931", std::nullopt}, {"940900", std::nullopt}, {"94091", std::nullopt},  {"", std::nullopt},
      {"9409 5", std::nullopt}, {"6 9205", std::nullopt}, {"94-9-1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(isoDateFromYymmdd(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace foliot
