#include "core/fetch/RemoteAddress.h"

#include <gtest/gtest.h>

namespace foliot {
namespace {

TEST(RemoteAddress, OnlyFtpHttpAndHttpsWithoutCredentialsAreFetched) {
  struct Case {
    std::string text;
    bool accepted;
    std::string host, port, path;
  };
  const Case cases[] = {
      {"ftp://ftp.cica.example/pub/pc/win3", true, "ftp.cica.example", "", "/pub/pc/win3"},
      {"HTTPS://Mirror.Example.ORG/cica/", true, "mirror.example.org", "", "/cica/"},
      {"http://127.0.0.1:8080", true, "127.0.0.1", "8080", "/"},
      {"http://[::1]:21/x", true, "[::1]", "21", "/x"},
      {"http://host/dir/page?sort=a#top", true, "host", "", "/dir/page?sort=a"},
      {"file:///etc/passwd", false, "", "", ""},
      {"gopher://host/1", false, "", "", ""},
      {"scp://host/x", false, "", "", ""},
      {"ftp://user:secret@host/pub", false, "", "", ""},
      {"ftp://host/a b", false, "", "", ""},
      {std::string("ftp://host/a\0b", 14), false, "", "", ""},
      {"ftp://host/a\r\nDELE x", false, "", "", ""},
      {"http://", false, "", "", ""},
      {"http://host:99999999/", false, "", "", ""},
      {"http://host:/", false, "", "", ""},
      {"http://ho$t/", false, "", "", ""},
      {"host/pub", false, "", "", ""},
  };
  for (const Case& c : cases) {
    const ParsedAddress parsed = parseRemoteAddress(c.text);
    ASSERT_EQ(parsed.address.has_value(), c.accepted) << c.text;
    if (!c.accepted) {
      EXPECT_FALSE(parsed.refusal.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(parsed.address->host, c.host) << c.text;
    EXPECT_EQ(parsed.address->port, c.port) << c.text;
    EXPECT_EQ(parsed.address->path, c.path) << c.text;
  }
}

TEST(RemoteAddress, CatalogueNamesArePercentEncodedOntoTheBase) {
  struct Case {
    std::string base;
    std::vector<std::string> directories;
    std::string name;
    std::string address;
  };
  const Case cases[] = {
      {"ftp://ftp.cica.example", {"pub", "win 3"}, "SETUP.EXE", "ftp://ftp.cica.example/pub/win%203/SETUP.EXE"},
      {"https://mirror.example.org/cica/", {"pub"}, "a b#?.zip", "https://mirror.example.org/cica/pub/a%20b%23%3F.zip"},
      {"https://mirror.example.org/cica", {"pub"}, "x.zip", "https://mirror.example.org/cica/pub/x.zip"},
      // Names that would climb or split the path stay one segment of it.
      {"ftp://host", {"pub"}, "../../etc/passwd", "ftp://host/pub/..%2F..%2Fetc%2Fpasswd"},
      {"ftp://host", {"pub"}, std::string("a\0b\r\n", 5), "ftp://host/pub/a%00b%0D%0A"},
      {"ftp://host", {"pub"}, "back\\slash", "ftp://host/pub/back%5Cslash"},
  };
  for (const Case& c : cases) {
    const ParsedAddress parsed = fileAddress(c.base, c.directories, c.name);
    ASSERT_TRUE(parsed.address) << c.base << " " << parsed.refusal;
    EXPECT_EQ(addressText(*parsed.address), c.address);
  }
  EXPECT_FALSE(fileAddress("file:///home/me", {"pub"}, "x").address);
  EXPECT_FALSE(fileAddress("https://m.example/?q=1", {"pub"}, "x").address);
  EXPECT_FALSE(fileAddress("ftp://host", {"pub"}, "").address);
  EXPECT_FALSE(fileAddress("ftp://host", {"pub"}, "..").address);
  EXPECT_FALSE(fileAddress("ftp://host", {"..", "pub"}, "x").address);
  EXPECT_FALSE(fileAddress("ftp://host", {"pub", "."}, "x").address);
}

TEST(RemoteAddress, TheDirectoryAndNameOfAnAddressAreDecoded) {
  const auto address = parseRemoteAddress("http://host/pub/msdos%20files/00_INDEX.TXT").address;
  ASSERT_TRUE(address);
  EXPECT_EQ(directorySegments(*address), (std::vector<std::string>{"pub", "msdos files"}));
  EXPECT_EQ(lastSegment(*address), "00_INDEX.TXT");
  const auto page = parseRemoteAddress("http://host//pub/simtel/?C=M").address;
  ASSERT_TRUE(page);
  EXPECT_EQ(directorySegments(*page), (std::vector<std::string>{"pub", "simtel"}));
  EXPECT_EQ(lastSegment(*page), "");
  EXPECT_EQ(percentDecoded("100%"), "100%");
  EXPECT_EQ(percentDecoded("%4a%4A%zz"), "JJ%zz");
}

}  // namespace
}  // namespace foliot
