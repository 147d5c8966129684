// cmake --install into a temporary prefix: the program folder, the launcher, the desktop entry;
// the launcher imports into the catalogue beside the program; a second install and the
// uninstall keep the catalogue.

#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace foliot {
namespace {

namespace fs = std::filesystem;

int sh(const std::string& command) { return std::system(command.c_str()); }

TEST(Install, ProgramFolderLauncherAndDesktopEntry) {
  test::TempDir dir;
  const std::string prefix = dir.file("prefix");
  const std::string install =
      "cmake --install '" FOLIOT_BUILD_DIR "' --prefix '" + prefix + "' > '" + dir.file("install.log") + "'";
  ASSERT_EQ(sh(install), 0) << test::readFile(dir.file("install.log"));
  for (const char* file : {"lib/foliot/foliot", "lib/foliot/FOLIOT.mdb", "lib/foliot/foliot-mkcatalogue",
                           "lib/foliot/foliot-cli", "lib/foliot/foliot-uninstall", "share/applications/foliot.desktop",
                           "share/icons/hicolor/scalable/apps/foliot.svg", "share/man/man1/foliot-cli.1",
                           "share/bash-completion/completions/foliot-cli"}) {
    EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;
  }
  ASSERT_TRUE(fs::is_symlink(prefix + "/bin/foliot"));
  ASSERT_TRUE(fs::is_symlink(prefix + "/bin/foliot-cli"));
  const std::string desktop = test::readFile(prefix + "/share/applications/foliot.desktop");
  EXPECT_NE(desktop.find("Exec=foliot %f"), std::string::npos);
  EXPECT_NE(desktop.find("MimeType=text/plain;"), std::string::npos);
  if (sh("command -v desktop-file-validate > /dev/null") == 0) {
    EXPECT_EQ(sh("desktop-file-validate '" + prefix + "/share/applications/foliot.desktop'"), 0);
  }

  // The launcher, as a file manager runs it: the import lands in the installed catalogue.
  const std::string catalogue = prefix + "/lib/foliot/FOLIOT.mdb";
  {
    SQLite::Database db(catalogue, SQLite::OPEN_READWRITE);
    db.exec("UPDATE System SET ShowMain = 0");
  }
  ASSERT_EQ(sh("QT_QPA_PLATFORM=offscreen FOLIOT_MESSAGE_LOG=/dev/null '" + prefix + "/bin/foliot' '" +
               test::fixture("example-index.txt") + "'"),
            0);
  const auto files = [&] {
    SQLite::Database db(catalogue);
    return test::queryInt(db, "SELECT count(*) FROM file");
  };
  EXPECT_EQ(files(), 2);
  // The terminal's launcher finds the same catalogue without being told.
  const std::string listed = dir.file("search.txt");
  ASSERT_EQ(sh("'" + prefix + "/bin/foliot-cli' search setup > '" + listed + "'"), 0);
  EXPECT_EQ(test::readFile(listed), "host1/pub/win3/SETUP.EXE  1994-09-15  Installer\n");

  // A second install keeps the catalogue; so does the uninstall, which removes everything else.
  ASSERT_EQ(sh(install), 0);
  EXPECT_EQ(files(), 2);
  ASSERT_EQ(sh("'" + prefix + "/lib/foliot/foliot-uninstall' > /dev/null"), 0);
  EXPECT_TRUE(fs::exists(catalogue));
  EXPECT_EQ(files(), 2);
  for (const char* gone : {"bin/foliot", "lib/foliot/foliot", "lib/foliot/foliot-uninstall",
                           "share/applications/foliot.desktop", "bin/foliot-cli", "lib/foliot/foliot-cli",
                           "share/man/man1/foliot-cli.1", "share/bash-completion/completions/foliot-cli"}) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(prefix + "/" + gone))) << gone;
  }
}

}  // namespace
}  // namespace foliot
