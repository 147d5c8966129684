// The listing import dialog, offscreen: what it shows, how the preview follows the top
// directory, what each way of closing it answers, and the answer a test can set in advance.

#include "gui/ListingImportDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using foliot::ListingAnswer;
using foliot::ListingChoice;
using foliot::gui::ListingImportDialog;

// Lets QVariant hold a ListingChoice, which the data columns and QFETCH of this type rely on. The
// macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace, and ahead of the first use.
Q_DECLARE_METATYPE(ListingChoice)

namespace {

// Builds one preview row. std::nullopt means the listing gave no date or size, which is distinct
// from a size of 0: the dialog shows the first as an empty cell and the second as "0".
foliot::FileLine fileLine(const char* name, std::optional<std::string> date, std::optional<std::int64_t> size,
                          const char* description) {
  foliot::FileLine line;
  line.name = name;
  line.date = std::move(date);
  line.size = size;
  line.description = description;
  return line;
}

// The common starting point of the dialog tests. It returns by value, so a test can change its own
// copy, for example blank the site, without touching the others. Several tests spell out values
// from here, so a change to the data also changes their expected texts.
foliot::ListingQuestionText question() {
  foliot::ListingQuestionText q;
  q.fileName = "/home/user/listings/cica/ls-lR";
  q.formatName = "ls-lR listing";
  q.site = "ftp.cica.example";
  q.top = "/pub/win3";
  // Holds a duplicate, an empty entry and the suggested site itself, so the field has something to
  // filter: these four entries must end up as two, with ftp.cica.example first.
  q.lastSites = {"ftp.simtel.example", "ftp.cica.example", "", "ftp.simtel.example"};
  // The suggested top comes second here but must be listed first in the field, which leaves
  // "/mirrors/cica" at index 1.
  q.lastTops = {"/mirrors/cica", "/pub/win3"};
  q.directories = 3;
  q.files = 120;
  q.skippedLines = 2;
  // The rows cover three forms of directory: empty for the top itself, a plain relative path, and
  // a path with a leading slash. The second row also lacks date, size and description.
  q.preview = {{"", fileLine("README.TXT", "1994-09-15", 2048, "Read this first")},
               {"util", fileLine("ZIP.EXE", std::nullopt, std::nullopt, "")},
               {"/games/dos", fileLine("Doom.zip", "1995-01-02", 0, "Shareware episode")}};
  return q;
}

// Reads the entries of the drop-down list, not the edit text, so a typed value shows up here only
// if the dialog has added it to the list.
QStringList items(const QComboBox* box) {
  QStringList shown;
  for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
  return shown;
}

// Needs an item in each cell of the column, because item() returns null for a cell that was never
// set. Cells expected to be empty must therefore hold an item with empty text.
QStringList column(const QTableWidget* table, int col) {
  QStringList shown;
  for (int row = 0; row < table->rowCount(); ++row) shown << table->item(row, col)->text();
  return shown;
}

// Replaces the text through key events, so the field's editing signals and any completion act as
// they would for a user. The explicit Backspace matters when text is empty: keyClicks then sends
// nothing, and the old text would stay.
void retype(QComboBox* box, const QString& text) {
  box->lineEdit()->selectAll();
  QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
  QTest::keyClicks(box->lineEdit(), text);
}

}  // namespace

// Qt Test runs the private slots in turn. A slot ending in _data is no test itself: it supplies
// the rows for the slot of the same name without the suffix, which then runs once per row.
class ListingImportDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void showsWhatWasFoundAndOffersEarlierAnswers() {
    ListingImportDialog dialog(question());
    QCOMPARE(dialog.windowTitle(), QString("Import Listing"));
    // Labels are found by object name, so these names are part of what the dialog must keep:
    // findChild returns null for an unknown name, and the result is dereferenced at once.
    QCOMPARE(dialog.findChild<QLabel*>("formatName")->text(), QString("ls-lR listing"));
    QCOMPARE(dialog.findChild<QLabel*>("fileName")->toolTip(), QString("/home/user/listings/cica/ls-lR"));
    QCOMPARE(dialog.findChild<QLabel*>("counts")->text(), QString("3 directories, 120 files, 2 lines skipped"));
    QCOMPARE(dialog.siteField()->currentText(), QString("ftp.cica.example"));
    // The current site leads, then the earlier ones in order, without the blank and the repeats:
    // cica, simtel, (cica), (blank), (simtel) leaves two entries.
    QCOMPARE(items(dialog.siteField()), QStringList({"ftp.cica.example", "ftp.simtel.example"}));
    QCOMPARE(dialog.topField()->currentText(), QString("/pub/win3"));
    QCOMPARE(items(dialog.topField()), QStringList({"/pub/win3", "/mirrors/cica"}));
    const QTableWidget* table = dialog.previewTable();
    QCOMPARE(table->horizontalHeaderItem(ListingImportDialog::DirectoryColumn)->text(), QString("Directory"));
    QCOMPARE(table->horizontalHeaderItem(ListingImportDialog::DescriptionColumn)->text(), QString("Description"));
    QCOMPARE(column(table, ListingImportDialog::NameColumn), QStringList({"README.TXT", "ZIP.EXE", "Doom.zip"}));
    // No size is an empty cell, a size of 0 is still shown; a date that is no date is empty.
    QCOMPARE(column(table, ListingImportDialog::SizeColumn), QStringList({"2048", "", "0"}));
    QCOMPARE(column(table, ListingImportDialog::DateColumn), QStringList({"1994-09-15", "", "1995-01-02"}));
    QCOMPARE(column(table, ListingImportDialog::DescriptionColumn),
             QStringList({"Read this first", "", "Shareware episode"}));
  }

  // With no suggested site the field must stay blank instead of falling back to the first earlier
  // answer. The earlier answers are still offered, now in their stored order, and Import is
  // disabled from the start. The empty preview also checks that a dialog without rows can be
  // built.
  void anEmptySuggestionLeavesTheFieldEmpty() {
    foliot::ListingQuestionText q = question();
    q.site = "";
    q.top = "/";
    q.lastTops = {};
    q.preview = {};
    ListingImportDialog dialog(q);
    QCOMPARE(dialog.siteField()->currentText(), QString());
    QCOMPARE(items(dialog.siteField()), QStringList({"ftp.simtel.example", "ftp.cica.example"}));
    QCOMPARE(items(dialog.topField()), QStringList({"/"}));
    QVERIFY(!dialog.importButton()->isEnabled());
  }

  // Zero takes the plural, as in "0 files", but a skipped count of zero drops its whole part of
  // the sentence. The qint64 casts are needed because Qt Test checks that each value has exactly
  // the type of its column.
  void countsUseSingularForOne_data() {
    QTest::addColumn<qint64>("directories");
    QTest::addColumn<qint64>("files");
    QTest::addColumn<qint64>("skipped");
    QTest::addColumn<QString>("text");
    QTest::newRow("one of each") << qint64(1) << qint64(1) << qint64(1) << "1 directory, 1 file, 1 line skipped";
    QTest::newRow("none skipped") << qint64(2) << qint64(0) << qint64(0) << "2 directories, 0 files";
    QTest::newRow("many") << qint64(0) << qint64(1000000) << qint64(7)
                          << "0 directories, 1000000 files, 7 lines skipped";
  }
  void countsUseSingularForOne() {
    QFETCH(qint64, directories);
    QFETCH(qint64, files);
    QFETCH(qint64, skipped);
    QFETCH(QString, text);
    QCOMPARE(foliot::gui::listingCounts(directories, files, skipped), text);
  }

  void directoryColumnFollowsTheTopField() {
    ListingImportDialog dialog(question());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QTableWidget* table = dialog.previewTable();
    // "" is the top itself; a row path with or without a leading '/' lies below the top.
    QCOMPARE(column(table, ListingImportDialog::DirectoryColumn),
             QStringList({"/pub/win3", "/pub/win3/util", "/pub/win3/games/dos"}));
    // One input covers three repairs: the backslash becomes a slash, a leading slash is added and
    // the trailing one is dropped, so "mirror\cica/" is shown as "/mirror/cica".
    retype(dialog.topField(), "mirror\\cica/");
    QCOMPARE(column(table, ListingImportDialog::DirectoryColumn),
             QStringList({"/mirror/cica", "/mirror/cica/util", "/mirror/cica/games/dos"}));
    // An empty top counts as the root. Joining must not double the slash: "util" becomes "/util",
    // not "//util".
    dialog.topField()->lineEdit()->clear();
    QCOMPARE(column(table, ListingImportDialog::DirectoryColumn), QStringList({"/", "/util", "/games/dos"}));
    dialog.topField()->setCurrentIndex(1);  // an earlier answer picked from the list
    QCOMPARE(column(table, ListingImportDialog::DirectoryColumn),
             QStringList({"/mirrors/cica", "/mirrors/cica/util", "/mirrors/cica/games/dos"}));
  }

  void previewCannotBeEdited() {
    ListingImportDialog dialog(question());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* table = dialog.previewTable();
    table->setFocus();
    table->setCurrentCell(0, ListingImportDialog::NameColumn);
    // F2 is the usual edit key of item views, and typing a letter is another common way to start
    // editing. Neither may change the cell.
    QTest::keyClick(table, Qt::Key_F2);
    QTest::keyClicks(table, "X");
    QCOMPARE(table->item(0, ListingImportDialog::NameColumn)->text(), QString("README.TXT"));
    QVERIFY(!(table->item(0, ListingImportDialog::NameColumn)->flags() & Qt::ItemIsEditable));
    // selectedRows() counts only rows selected across all columns, so the result 1 shows that
    // making one cell current selects its entire row.
    QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
  }

  void importWaitsForASite() {
    ListingImportDialog dialog(question());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.importButton()->isEnabled());
    // A site of blanks alone counts as no site, so Import goes off and Return must leave the
    // dialog open.
    retype(dialog.siteField(), "   ");
    QVERIFY(!dialog.importButton()->isEnabled());
    QTest::keyClick(dialog.siteField()->lineEdit(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    // Enter that imports nothing leaves the offered answers as they were.
    retype(dialog.topField(), "/typed");
    QTest::keyClick(dialog.topField()->lineEdit(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(items(dialog.topField()), QStringList({"/pub/win3", "/mirrors/cica"}));
    // Appends to the blanks instead of replacing them: "   x" has one visible character, which is
    // enough to enable Import again.
    QTest::keyClicks(dialog.siteField()->lineEdit(), "x");
    QVERIFY(dialog.importButton()->isEnabled());
    // Opening the listing in the editor needs no site.
    retype(dialog.siteField(), "");
    QVERIFY(dialog.editorButton()->isEnabled());
  }

  void eachButtonAnswers_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<ListingChoice>("choice");
    QTest::newRow("import") << "cmdImport" << ListingChoice::Import;
    QTest::newRow("editor") << "cmdEditor" << ListingChoice::OpenInEditor;
    QTest::newRow("cancel") << "cmdCancel" << ListingChoice::Cancel;
  }
  // The typed site and top come back for all three choices, Cancel included, so a caller has to
  // look at choice before using them. The site is trimmed, "  ftp.new.example " giving
  // "ftp.new.example", while the top is returned as typed.
  void eachButtonAnswers() {
    QFETCH(QString, button);
    QFETCH(ListingChoice, choice);
    ListingImportDialog dialog(question());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    retype(dialog.siteField(), "  ftp.new.example ");
    retype(dialog.topField(), "pub/new/");
    QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    const ListingAnswer answer = dialog.answer();
    QCOMPARE(answer.choice, choice);
    QCOMPARE(answer.site, std::string("ftp.new.example"));
    QCOMPARE(answer.top, std::string("pub/new/"));  // the import normalises it
  }

  void enterImportsAndEscapeCancels_data() {
    QTest::addColumn<bool>("inTopField");
    QTest::addColumn<QString>("typed");
    // The key travels as a plain int, so the rows cast it from Qt::Key and the test casts it back
    // before sending it.
    QTest::addColumn<int>("key");
    QTest::addColumn<ListingChoice>("choice");
    QTest::newRow("enter in site") << false << "ftp.new.example" << int(Qt::Key_Return) << ListingChoice::Import;
    QTest::newRow("keypad enter in top") << true << "/incoming" << int(Qt::Key_Enter) << ListingChoice::Import;
    // An earlier answer in other letter case is no completion: "/MIR" stays "/MIR".
    QTest::newRow("case kept in top") << true << "/MIR" << int(Qt::Key_Return) << ListingChoice::Import;
    QTest::newRow("escape in site") << false << "x" << int(Qt::Key_Escape) << ListingChoice::Cancel;
    QTest::newRow("escape in top") << true << "x" << int(Qt::Key_Escape) << ListingChoice::Cancel;
  }
  void enterImportsAndEscapeCancels() {
    QFETCH(bool, inTopField);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(ListingChoice, choice);
    ListingImportDialog dialog(question());
    // Return and Enter in a dialog press its default button, so the rows that expect Import depend
    // on this property.
    QVERIFY(dialog.importButton()->isDefault());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QComboBox* field = inTopField ? dialog.topField() : dialog.siteField();
    field->setFocus();
    retype(field, typed);
    QTest::keyClick(field->lineEdit(), Qt::Key(key));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.answer().choice, choice);
    const std::string answered = inTopField ? dialog.answer().top : dialog.answer().site;
    // Typed text must come back unchanged after Escape too. The rows contain no outer blanks,
    // since a trimmed site would not equal what was typed.
    QCOMPARE(QString::fromStdString(answered), typed);
  }

  // The fixture already has a valid site, so Import is available here; closing must still answer
  // Cancel.
  void closingTheWindowCancels() {
    ListingImportDialog dialog(question());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.close();
    QCOMPARE(dialog.answer().choice, ListingChoice::Cancel);
  }

  void askTakesTheSetAnswerOnceThenShowsTheDialog() {
    // The answer is set through the class before any dialog exists and stays pending until an
    // ask() takes it. A test that sets one must also use it up, or a later question would get it.
    ListingImportDialog::setNextAnswer(ListingAnswer{ListingChoice::Import, "ftp.set.example", "/set"});
    foliot::gui::QtListingQuestion question;
    bool shown = false;
    QTimer guard;  // closes a dialog that should not have opened, so the test cannot hang
    connect(&guard, &QTimer::timeout, [&] {
      if (auto* open = qobject_cast<ListingImportDialog*>(QApplication::activeModalWidget())) {
        shown = true;
        open->reject();
      }
    });
    guard.start(50);
    // The local object hides the helper function of the same name, hence the leading "::".
    const ListingAnswer set = question.ask(::question());
    QVERIFY(!shown);
    QCOMPARE(set.choice, ListingChoice::Import);
    QCOMPARE(set.site, std::string("ftp.set.example"));
    QCOMPARE(set.top, std::string("/set"));
    // The guard repeats every 50 ms and would reject the dialog that the next question opens on
    // purpose.
    guard.stop();

    // Used up: the next question shows the dialog, and the user's answer comes back.
    QTimer::singleShot(0, [&] {
      QTRY_VERIFY(qobject_cast<ListingImportDialog*>(QApplication::activeModalWidget()));
      auto* open = qobject_cast<ListingImportDialog*>(QApplication::activeModalWidget());
      shown = true;
      retype(open->siteField(), "ftp.typed.example");
      QTest::mouseClick(open->editorButton(), Qt::LeftButton);
    });
    const ListingAnswer typed = question.ask(::question());
    QVERIFY(shown);
    QCOMPARE(typed.choice, ListingChoice::OpenInEditor);
    QCOMPARE(typed.site, std::string("ftp.typed.example"));
    // Only the site was retyped, so the top is still the suggested one.
    QCOMPARE(typed.top, std::string("/pub/win3"));
  }

  void fitsItsControlsAndWritesAPicture() {
    foliot::ListingQuestionText q = question();
    q.fileName =
        "/home/user/Downloads/old archives/cdrom images/walnut creek/simtel msdos 1995/indexes/"
        "SIMTEL.IDX";
    // Adds a deep directory, a nine-digit size and a long description, so the layout is checked
    // with wide content as well.
    q.preview.push_back({"/msdos/windows3/fonts/truetype",
                         fileLine("ARIALX.ZIP", "1995-03-04", 123456789, "A long description of a font collection")});
    ListingImportDialog dialog(q);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Handles pending layout and resize events first, so that the sizes measured below are
    // settled.
    QCoreApplication::processEvents();
    // The long path keeps its start and its file name.
    const QString shownName = dialog.findChild<QLabel*>("fileName")->text();
    QVERIFY(shownName.startsWith("/home/"));
    QVERIFY(shownName.endsWith("SIMTEL.IDX"));
    QVERIFY(shownName.size() < int(q.fileName.size()));
    // Direct children only, because geometry() is relative to the parent widget and can be
    // compared with the dialog's own rectangle just for these.
    for (const QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!child->isVisible()) continue;
      QVERIFY2(dialog.rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
    // Searches at any depth, as only widths are compared here. A button narrower than its size
    // hint would cut off its text.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
      QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    }
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      // This label shortens its text on purpose, so it is left out of the width check.
      if (label->objectName() == "fileName") continue;
      QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }
    // The environment variable overrides the directory compiled in as FOLIOT_SCREENSHOTS. The
    // directory is created first because saving a picture does not create missing folders.
    const QString dir = qEnvironmentVariable("FOLIOT_SCREENSHOTS_DIR", FOLIOT_SCREENSHOTS);
    QDir().mkpath(dir);
    QVERIFY(dialog.grab().save(dir + "/listingImport.png"));
  }
};

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ListingImportDialogTest)
#include "ListingImportDialogTest.moc"
