// The inputs the fuzz targets found faults with (tests/fixtures/fuzz-*), imported as the program
// imports a file: into a catalogue, inside one transaction, kept only when the import completes.
// The catalogue must stay sound both inside the transaction and after it, and every line of the
// file must come apart into UTF-8 fields.

#include "core/catalogue/Catalogue.h"
#include "core/import/FileLine.h"
#include "core/import/ImportDriver.h"
#include "core/import/LineReader.h"
#include "core/import/Reconciler.h"
#include "core/import/TextDecoding.h"
#include "core/ports/ScriptedMessages.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <cctype>

namespace foliot {
namespace {

struct FindingCase {
  const char* fixture;
  // A finding of the file-line target is a body without a header: it is imported behind one.
  bool behindHeader;
  ImportOutcome outcome;
  // The first file the import wrote, as name|date|description, read inside the transaction.
  std::string firstFile;
};

void PrintTo(const FindingCase& c, std::ostream* out) { *out << c.fixture; }

const std::string kHeader =
    "**  Index of Fuzz findings in ~ftp/pub/fuzz at fuzz.example [192.0.2.1]  **\n"
    "**  Last Updated: 01/01/95  **\n"
    "\n";

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// What a sound catalogue never holds: each query counts rows that break one rule.
const char* const kUnsoundRows[] = {
    "SELECT count(*) FROM file f WHERE NOT EXISTS "
    "(SELECT 1 FROM directory d WHERE d.directory = f.directory AND d.site = f.site)",
    "SELECT count(*) FROM directory d WHERE NOT EXISTS (SELECT 1 FROM site s WHERE s.site = d.site)",
    "SELECT count(*) FROM directory d WHERE d.above <> 0 AND NOT EXISTS "
    "(SELECT 1 FROM directory p WHERE p.directory = d.above AND p.site = d.site)",
    "SELECT count(*) FROM file WHERE instr(name, '.') = 0",
    "SELECT count(*) FROM file WHERE date IS NOT NULL AND date(date) IS NOT date",
};

void expectSound(SQLite::Database& db, const std::string& when) {
  EXPECT_EQ(test::queryText(db, "PRAGMA integrity_check"), "ok") << when;
  for (const char* sql : kUnsoundRows) EXPECT_EQ(test::queryInt(db, sql), 0) << when << ": " << sql;
  for (const char* sql : {"SELECT ipname, ipaddress FROM site", "SELECT name, lastup, dsc, userdsc FROM directory",
                          "SELECT name, dsc, userdsc FROM file"}) {
    SQLite::Statement query(db, sql);
    while (query.executeStep()) {
      for (int c = 0; c < query.getColumnCount(); ++c) {
        EXPECT_TRUE(isValidUtf8(query.getColumn(c).getString()))
            << when << ": " << sql << " holds " << query.getColumn(c).getString();
      }
    }
  }
}

class FuzzFindings : public ::testing::TestWithParam<FindingCase> {};

TEST_P(FuzzFindings, ImportKeepsTheCatalogueSound) {
  const FindingCase& c = GetParam();
  test::TempDir dir;
  const std::string bytes = (c.behindHeader ? kHeader : "") + test::readFile(test::fixture(c.fixture));
  ASSERT_GT(bytes.size(), c.behindHeader ? kHeader.size() : 0u) << "the fixture " << c.fixture << " is missing";
  test::writeFile(dir.file("index"), bytes);
  test::makeCatalogue(dir.file("FOLIOT.mdb"));
  Catalogue catalogue(dir.file("FOLIOT.mdb"));
  SQLite::Database& db = catalogue.db();

  ImportResult result;
  {
    SQLite::Transaction transaction(db);
    NavigationState navigation;
    ImportCounters counters;
    ImportFlags flags;
    test::RecordingWindow window;
    ScriptedMessages messages;
    Reconciler reconciler(db, navigation, counters, window, messages);
    ASSERT_NO_THROW(result = importIndexFile(dir.file("index"), reconciler, window, messages, flags));
    EXPECT_EQ(result.outcome, c.outcome);
    expectSound(db, "inside the import's transaction");
    EXPECT_EQ(test::queryText(db, "SELECT name || '|' || ifnull(date, 'NULL') || '|' || dsc FROM file ORDER BY file"),
              c.firstFile);
    if (result.outcome == ImportOutcome::Completed && flags.abort == 0) {
      reconciler.finish();
      transaction.commit();
    }
  }
  expectSound(db, "after the import");
  if (result.outcome != ImportOutcome::Completed) {
    EXPECT_EQ(test::queryInt(db, "SELECT count(*) FROM file"), 0) << "a failed import is rolled back";
  }
}

TEST_P(FuzzFindings, EveryLineComesApartIntoUtf8Fields) {
  const FindingCase& c = GetParam();
  LineReader reader;
  ASSERT_TRUE(reader.open(test::fixture(c.fixture)));
  std::string line;
  int lines = 0;
  while (reader.next(line) == LineReader::Result::Line) {
    ++lines;
    toUtf8InPlace(line);
    const auto file = parseFileLine(line);
    if (!file) continue;
    EXPECT_TRUE(isValidUtf8(file->name)) << c.fixture << " line " << lines << ": " << file->name;
    EXPECT_TRUE(isValidUtf8(file->description)) << c.fixture << " line " << lines << ": " << file->description;
  }
  EXPECT_GT(lines, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FuzzFindings,
                         ::testing::Values(
                             // A character of two bytes in UTF-8 (U+009D, from the Windows-1252 byte 9D) was the sixth
                             // of the date field: cut after its first byte, the description began with the second.
                             FindingCase{"fuzz-crash-file-line-utf8-cut-6318e46b.txt", true, ImportOutcome::Completed,
                                         "CAFE.TXT|NULL|notes"},
                             // The same cut through "ö" (Windows-1252 F6), stored before the NUL bytes further down
                             // made the file no text.
                             FindingCase{"fuzz-crash-import-utf8-cut-0e5ccefe.txt", false, ImportOutcome::NotText,
                                         "SETUP.EXE|NULL|" + repeat("\xc3\xb6", 32) + "915 Installer"}),
                         [](const auto& entry) {
                           std::string name = entry.param.fixture;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace foliot
