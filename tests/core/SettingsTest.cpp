#include "core/Workspace.h"
#include "core/ports/ScriptedMessages.h"
#include "core/settings/EditorSetting.h"
#include "core/settings/Settings.h"
#include "core/settings/StartupSettings.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace foliot {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    test::makeCatalogue(dir.file("FOLIOT.mdb"));
    ws.catalogue = std::make_unique<Catalogue>(dir.file("FOLIOT.mdb"));
    db().exec(
        "INSERT INTO site (site, ipname) VALUES (1, 'host1'), (2, 'host2');"
        "INSERT INTO directory (directory, site, above, name) VALUES (10, 1, 0, 'a'), (11, 1, 10, 'b'), (20, 2, 0, 'c');");
  }
  SQLite::Database& db() { return ws.catalogue->db(); }
  std::vector<std::string> systemRows() {
    return test::queryRows(db(),
                           "SELECT id, Active, DefaultSite, DefaultDir, editor, ShowMain, frmMainLeft, frmKeyTop "
                           "FROM System ORDER BY id");
  }
  SettingsLoad load() {
    geometry = {};
    return loadSettings(ws, messages, geometry);
  }

  test::TempDir dir;
  Workspace ws;
  ScriptedMessages messages;
  WindowGeometries geometry;
};

const WindowGeometries kMoved{{100, 200, 7000, 6500}, {10, 20, 3000, 4000}, {30, 40, 3500, 4500}, {50, 60, 2500, 5000}};

TEST_F(SettingsTest, FirstSaveKeepsThePreparedRowAndLaterSavesEditTheSecond) {
  db().exec("UPDATE System SET frmKeyTop = 77 WHERE id = 1");
  ws.navigation = {1, 11, 0, 0};
  ws.startup.editorCommand = "gedit";
  ws.showMainChecked = false;
  saveSettings(ws, kMoved);
  EXPECT_EQ(systemRows(), (std::vector<std::string>{"1|0|0|0||-1|8565|77", "2|-1|1|11|gedit|0|200|NULL"}));

  ws.navigation = {2, 20, 0, 0};
  ws.showMainChecked = true;
  saveSettings(ws, kMoved);
  EXPECT_EQ(systemRows(), (std::vector<std::string>{"1|0|0|0||-1|8565|77", "2|-1|2|20|gedit|-1|200|NULL"}));

  Workspace next;
  next.catalogue = std::make_unique<Catalogue>(dir.file("FOLIOT.mdb"));
  WindowGeometries restored;
  ASSERT_EQ(loadSettings(next, messages, restored), SettingsLoad::Ready);
  EXPECT_EQ(restored, kMoved);
  EXPECT_EQ(next.navigation.currentSite, 2);
  EXPECT_EQ(next.navigation.currentDirectory, 20);
  EXPECT_TRUE(next.showMainChecked);
  EXPECT_EQ(next.startup.editorCommand, "gedit");
}

TEST_F(SettingsTest, PreparedRowGivesTheDesignGeometry) {
  db().exec("UPDATE System SET DefaultSite = 1, DefaultDir = 10");
  ASSERT_EQ(load(), SettingsLoad::Ready);
  EXPECT_EQ(geometry.main, (TwipsRect{5475, 8565, 6705, 5655}));
  EXPECT_EQ(geometry.dir, (TwipsRect{1305, 30, 3270, 5895}));
  EXPECT_EQ(geometry.files, (TwipsRect{1275, 345, 3630, 5640}));
  EXPECT_EQ(geometry.site, (TwipsRect{1095, 270, 3375, 6075}));
  EXPECT_TRUE(ws.showMainChecked);
}

TEST_F(SettingsTest, ImportedSiteAndDirectoryWinOverTheStoredDefaults) {
  db().exec("UPDATE System SET DefaultSite = 1, DefaultDir = 10");
  ws.navigation = {2, 20, 20, 0};
  ASSERT_EQ(load(), SettingsLoad::Ready);
  EXPECT_EQ(ws.navigation.currentSite, 2);
  EXPECT_EQ(ws.navigation.currentDirectory, 20);
}

TEST_F(SettingsTest, WhereTheStoredDefaultsLead) {
  struct Case {
    const char* name;
    Key site, directory;
    Key loadedLast;  // the directory an import marked last; 0: none
    Key expectedSite, expectedDirectory;
  };
  // Imports while the main window stayed closed store no default: the catalogue still opens.
  const Case cases[] = {
      {"no_default_opens_where_the_last_import_went", 0, 0, 20, 2, 20},
      {"no_default_and_no_import_mark_opens_the_first_site", 0, 0, 0, 1, 10},
      {"site_without_directory_default", 2, 0, 0, 2, 20},
      {"directory_removed", 1, 999, 0, 1, 10},
      {"site_removed_too", 888, 999, 0, 1, 10},
  };
  for (const Case& c : cases) {
    ws.navigation = {};
    messages = ScriptedMessages();
    db().exec("UPDATE directory SET lastup = NULL; UPDATE directory SET lastup = '09/15/94' WHERE directory IN (10, " +
              std::to_string(c.loadedLast) + ")");
    db().exec("UPDATE System SET DefaultSite = " + std::to_string(c.site) +
              ", DefaultDir = " + std::to_string(c.directory));
    EXPECT_EQ(load(), SettingsLoad::Ready) << c.name;
    EXPECT_EQ(ws.navigation.currentSite, c.expectedSite) << c.name;
    EXPECT_EQ(ws.navigation.currentDirectory, c.expectedDirectory) << c.name;
    EXPECT_TRUE(messages.shown().empty()) << c.name;
    EXPECT_EQ(test::queryRows(db(), "SELECT DefaultSite, DefaultDir FROM System"),
              std::vector<std::string>{std::to_string(c.site) + "|" + std::to_string(c.directory)})
        << c.name << ": loading writes no settings row";
  }
}

// Nothing to show: a fresh catalogue gets the first-run message; one whose sites were all
// removed while the settings still name one gets the site list's guard, which says how to load
// a first index.
TEST_F(SettingsTest, NothingToShowSaysWhy) {
  struct Case {
    const char* name;
    Key site;
    std::string message;
  };
  const Case cases[] = {
      {"fresh", 0, "You must load an index into FOLIOT the first time you run it."},
      {"site_table_emptied", 2,
       "See the README.TXT file with this application.\nWhen you first launch FOLIOT you must specify an index to "
       "import,\neither on the command line or by drag 'n drop, or by..."},
  };
  db().exec("DELETE FROM directory; DELETE FROM site");
  for (const Case& c : cases) {
    ws.navigation = {};
    messages = ScriptedMessages();
    db().exec("UPDATE System SET DefaultSite = " + std::to_string(c.site) + ", DefaultDir = 0");
    EXPECT_EQ(load(), SettingsLoad::EndProgram) << c.name;
    ASSERT_EQ(messages.shown().size(), 1u) << c.name;
    EXPECT_EQ(messages.shown()[0].text, c.message) << c.name;
    EXPECT_EQ(systemRows().size(), 1u) << c.name;
  }
}

// While the first-run message waits for its user, another FOLIOT can write the catalogue.
class WritingWhileShown : public ScriptedMessages {
 public:
  explicit WritingWhileShown(std::string path) : path_(std::move(path)) {}
  void show(const Message& message) override {
    ScriptedMessages::show(message);
    SQLite::Database other(path_, SQLite::OPEN_READWRITE, 0);
    try {
      other.exec("BEGIN IMMEDIATE; INSERT INTO site (ipname) VALUES ('written meanwhile'); COMMIT");
      wrote = true;
    } catch (const SQLite::Exception&) {
      wrote = false;
    }
  }
  bool wrote = false;

 private:
  std::string path_;
};

TEST_F(SettingsTest, TheFirstRunMessageHoldsNoLock) {
  db().exec("DELETE FROM directory; DELETE FROM site; UPDATE System SET DefaultSite = 0, DefaultDir = 0");
  WritingWhileShown shown(dir.file("FOLIOT.mdb"));
  EXPECT_EQ(loadSettings(ws, shown, geometry), SettingsLoad::EndProgram);
  ASSERT_EQ(shown.shown().size(), 1u);
  EXPECT_TRUE(shown.wrote) << "another FOLIOT could not write while the message was shown";
}

TEST_F(SettingsTest, SiteWithoutAnyDirectoryIsTheFirstRunPath) {
  db().exec("INSERT INTO site (site, ipname) VALUES (3, 'empty'); UPDATE System SET DefaultSite = 3, DefaultDir = 0");
  EXPECT_EQ(load(), SettingsLoad::EndProgram);
  ASSERT_EQ(messages.shown().size(), 1u);
}

TEST_F(SettingsTest, SettingsRowsAreRepairedSilently) {
  // None in use: the newest row is in use again, with the site it names.
  db().exec("UPDATE System SET Active = 0, DefaultSite = 2");
  ASSERT_EQ(load(), SettingsLoad::Ready);
  EXPECT_EQ(ws.navigation.currentSite, 2);
  EXPECT_EQ(test::queryRows(db(), "SELECT id FROM System WHERE Active = -1"), std::vector<std::string>{"1"});
  // None at all: one is made from the prepared defaults, naming the first site, since the
  // catalogue holds sites.
  db().exec("DELETE FROM System");
  ws.navigation = {};
  ASSERT_EQ(load(), SettingsLoad::Ready);
  EXPECT_EQ(ws.navigation.currentSite, 1);
  EXPECT_EQ(ws.navigation.currentDirectory, 10);
  EXPECT_EQ(
      test::queryRows(db(), "SELECT count(*), max(id), max(ShowMain), max(frmMainWidth) FROM System WHERE Active = -1"),
      std::vector<std::string>{"1|2|-1|6705"});
  // ... and with no site yet, it names none: the first-run message.
  db().exec("DELETE FROM System; DELETE FROM site");
  ws.navigation = {};
  EXPECT_EQ(load(), SettingsLoad::EndProgram);
  EXPECT_EQ(test::queryRows(db(), "SELECT id, DefaultSite FROM System WHERE Active = -1"),
            std::vector<std::string>{"3|0"});
  db().exec("INSERT INTO site (site, ipname) VALUES (1, 'host1'), (2, 'host2')");
  // Several in use: the newest stays in use.
  db().exec("INSERT INTO System (Active, editor, DefaultSite, DefaultDir) VALUES (-1, 'newest', 2, 20)");
  db().exec("UPDATE System SET Active = -1 WHERE id = 3");
  messages = ScriptedMessages();
  ws.navigation = {};
  ASSERT_EQ(load(), SettingsLoad::Ready);
  EXPECT_EQ(ws.startup.editorCommand, "newest");
  EXPECT_EQ(test::queryRows(db(), "SELECT id FROM System WHERE Active = -1"), std::vector<std::string>{"4"});
  EXPECT_TRUE(messages.shown().empty());
}

// The start-up reads the settings without writing, the main window after repairing them; on a
// damaged table both must still find the same row, or an editor set in the dialog would be one
// command for the main window and another for a listing opened from the desktop.
TEST_F(SettingsTest, EveryReaderFindsTheSameRowInADamagedTable) {
  struct Case {
    const char* damage;
    const char* rows;  // (id, Active, editor, ShowMain); empty: no row at all
    const char* editor;
    bool showMain;
  };
  const Case cases[] = {
      {"intact", "(1, -1, 'vi', -1)", "vi", true},
      {"none in use", "(1, 0, 'old', -1), (2, 0, 'newer', 0)", "newer", false},
      {"several in use", "(1, -1, 'old', -1), (2, -1, 'newest', 0), (3, 0, 'not in use', -1)", "newest", false},
      {"none at all", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    db().exec("DELETE FROM System");
    if (*c.rows) {
      db().exec(std::string("INSERT INTO System (id, Active, editor, ShowMain) VALUES ") + c.rows);
      db().exec("UPDATE System SET DefaultSite = 1, DefaultDir = 10");
    }
    const auto before = systemRows();
    EXPECT_EQ(readEditorSetting(db()), c.editor);
    const StartupSettings startup = readStartupSettings(db());
    EXPECT_EQ(startup.editorCommand, c.editor);
    EXPECT_EQ(startup.showMain, c.showMain ? -1 : 0);
    EXPECT_EQ(systemRows(), before);  // reading wrote nothing

    ws.startup.editorCommand = "left over";
    ws.navigation = {};
    ASSERT_EQ(load(), SettingsLoad::Ready);
    EXPECT_EQ(ws.startup.editorCommand, c.editor);
    EXPECT_EQ(ws.showMainChecked, c.showMain);
    EXPECT_EQ(readEditorSetting(db()), c.editor);  // and the repaired table says the same
  }
}

}  // namespace
}  // namespace foliot
