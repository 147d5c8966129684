#include "core/fetch/MirrorPath.h"

#include <gtest/gtest.h>

namespace foliot {
namespace {

TEST(MirrorPath, NamesFromAListingStayInsideTheChosenFolder) {
  const std::filesystem::path folder = "/home/me/Downloads/FOLIOT";
  struct Case {
    std::string host;
    std::vector<std::string> directories;
    std::string name;
    std::string path;
  };
  const Case cases[] = {
      {"ftp.cica.example",
       {"pub", "win3"},
       "SETUP.EXE",
       "/home/me/Downloads/FOLIOT/ftp.cica.example/pub/win3/SETUP.EXE"},
      {"host", {"", "pub", ""}, "a b.zip", "/home/me/Downloads/FOLIOT/host/pub/a b.zip"},
      {"host", {}, "back\\slash", "/home/me/Downloads/FOLIOT/host/back%5Cslash"},
      {"host", {"pub"}, std::string("nul\0x", 5), "/home/me/Downloads/FOLIOT/host/pub/nul%00x"},
      {"host", {"pub"}, "bell\a\x7F", "/home/me/Downloads/FOLIOT/host/pub/bell%07%7F"},
      // '%' is encoded too, so that no two names meet in one file.
      {"host", {"pub"}, "100%5C", "/home/me/Downloads/FOLIOT/host/pub/100%255C"},
      {"host", {"pub"}, "...", "/home/me/Downloads/FOLIOT/host/pub/..."},
      {"127.0.0.1:2121", {"pub"}, "x", "/home/me/Downloads/FOLIOT/127.0.0.1:2121/pub/x"},
  };
  for (const Case& c : cases) {
    const auto path = mirrorPath(folder, c.host, c.directories, c.name);
    ASSERT_TRUE(path) << c.path;
    EXPECT_EQ(path->string(), c.path);
  }
  struct Refused {
    std::string host;
    std::vector<std::string> directories;
    std::string name;
  };
  const Refused refused[] = {
      {"host", {"pub"}, ".."},
      {"host", {"pub"}, "."},
      {"host", {"pub"}, ""},
      {"host", {"pub"}, "../../.bashrc"},
      {"host", {"pub"}, "/etc/passwd"},
      {"host", {"..", ".."}, "x"},
      {"host", {"pub", "."}, "x"},
      {"host", {"a/../.."}, "x"},
      {"..", {"pub"}, "x"},
      {"", {"pub"}, "x"},
      {"host/../..", {}, "x"},
      {"host two", {}, "x"},
  };
  for (const Refused& r : refused) {
    EXPECT_FALSE(mirrorPath(folder, r.host, r.directories, r.name)) << r.host << " " << r.name;
  }
}

TEST(MirrorPath, APartialFileStandsBesideItsFile) {
  EXPECT_EQ(partialPath("/d/host/pub/A.ZIP").string(), "/d/host/pub/A.ZIP.part");
}

}  // namespace
}  // namespace foliot
