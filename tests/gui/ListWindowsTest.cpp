// The directory, file and site list windows, offscreen, over a catalogue imported the way the
// program imports: what their rows, captions and buttons show, what the menus and the mouse do
// to the rows and to the catalogue, and how the windows close, show and follow their size.

#include "core/browse/Navigation.h"
#include "gui/DataGrid.h"
#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "gui/FrmSite.h"
#include "gui/Twips.h"
#include "tests/gui/MainWindowFixture.h"
#include "tests/gui/WidgetTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QSet>
#include <QToolButton>
#include <QtTest>

using foliot::gui::DataGrid;
using foliot::gui::ListWindow;
using foliot::gui::toPixels;
using foliot::gui::toTwips;

namespace {

// Three sites. On tree.example the tree A/B/C and A/B/D, and a second top directory Z; C was
// listed twice, and BRAVO.TXT and DELTA.ZIP vanished from its second listing, where FOXTROT.ZIP
// appeared. On top of the imports, what a user would have set on the File page: CHARLIE.EXE to
// retrieve, a local description of ECHO.DOC's own, and MOUSE.ZIP (in D) marked deleted. The
// imports leave C current, with its subdirectories listed.
struct TreeCatalogue : foliot::test::MainWindowFixture {
  // The order of the files matters. The second listing of C must come after the first for files to
  // vanish and appear, and it comes last so that C is the directory the imports leave current.
  TreeCatalogue()
      : MainWindowFixture({"example-index.txt", "two-level-tree.txt", "tree-a-b-d.txt", "tree-top-level-z.txt",
                           "tree-a-b-c.txt", "tree-a-b-c-relisted.txt"}) {
    SQLite::Database& db = ws().catalogue->db();
    // In these flag columns -1 is yes and shows as "Yes" in the grid. The updates are made before
    // the window opens, so the first load sees them.
    db.exec("UPDATE file SET retrieve = -1 WHERE name = 'CHARLIE.EXE'");
    db.exec("UPDATE file SET userdsc = 'Aardvark notes' WHERE name = 'ECHO.DOC'");
    db.exec("UPDATE file SET deleted = -1 WHERE name = 'MOUSE.ZIP'");
  }

  SQLite::Database& db() { return ws().catalogue->db(); }
  // Looks a directory up by name alone, without its site or path, so it suits names that occur
  // once in this catalogue. The file lookup below works the same way.
  foliot::Key directory(const char* name) {
    return foliot::test::queryInt(db(), std::string("SELECT directory FROM directory WHERE name = '") + name + "'");
  }
  foliot::Key file(const char* name) {
    return foliot::test::queryInt(db(), std::string("SELECT file FROM file WHERE name = '") + name + "'");
  }
  // With no condition it counts the whole catalogue; otherwise the text is put behind WHERE as it
  // stands.
  std::int64_t count(const std::string& where = "") {
    return foliot::test::queryInt(db(), "SELECT count(*) FROM file" + (where.empty() ? "" : " WHERE " + where));
  }

  foliot::gui::FrmDir* dirWindow() { return main->dirWindow(); }
  foliot::gui::FrmFiles* filesWindow() { return main->filesWindow(); }
  foliot::gui::FrmSite* siteWindow() { return main->siteWindow(); }
  // Stops the whole run with the missing name instead of handing out null, as a wrong name is a
  // mistake in the test and not a result.
  QAction* action(QWidget* window, const char* name) {
    auto* found = window->findChild<QAction*>(name);
    if (!found) qFatal("no action %s", name);
    return found;
  }
  // The directory and the file window both have a button of this name, so the window passed in
  // decides which one is found.
  QPushButton* upButton(QWidget* window) { return window->findChild<QPushButton*>("cmdDirUP"); }
  QString text7() { return main->findChild<QLineEdit*>("Text7")->text(); }

  // Makes a directory current as the program's own moves do: the list, then the captions.
  void goTo(foliot::Key current, foliot::Key parent) {
    // Parent equal to current lists the subdirectories of current, and parent 0 shows the current
    // directory as a single row. Both keys must be set before changeDirectory, which reads the
    // list by them.
    ws().navigation.currentDirectory = current;
    ws().navigation.parentDirectory = parent;
    foliot::changeDirectory(ws());
    foliot::showDirectoryCaptions(ws());
  }
};

// The headings in the order of the model's columns, which changes with the chosen sort.
QStringList headers(DataGrid* grid) {
  QStringList out;
  const QAbstractItemModel* model = grid->view()->model();
  for (int c = 0; c < model->columnCount(); ++c)
    out << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return out;
}

// What one column of the grid shows, top to bottom; the column found by its heading.
QStringList shown(DataGrid* grid, const QString& heading) {
  const int column = static_cast<int>(headers(grid).indexOf(heading));
  // Without this stop a mistyped heading would give a list of empty cells, which could pass for
  // real content.
  if (column < 0) qFatal("no column %s", qPrintable(heading));
  QStringList out;
  const QAbstractItemModel* model = grid->view()->model();
  for (int r = 0; r < model->rowCount(); ++r) out << model->index(r, column).data().toString();
  return out;
}

QString caption(QWidget* window, const char* label) { return window->findChild<QLabel*>(label)->text(); }

// Scrolls first and measures afterwards, since the rectangle is relative to the viewport and moves
// with the scrolling.
QPoint rowCentre(QTableView* view, int row) {
  const QModelIndex index = view->model()->index(row, 0);
  view->scrollTo(index);
  return view->visualRect(index).center();
}

void clickRow(QTableView* view, int row) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(view, row));
}

// As the window system delivers a double-click: the first click selects the row, then the
// double-click and its release.
void doubleClickRow(QTableView* view, int row) {
  clickRow(view, row);
  // Measured again, because the first click may have scrolled the view.
  const QPoint centre = rowCentre(view, row);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, centre);
}

// The directory list comes in no particular order.
QStringList sortedNames(DataGrid* grid) {
  QStringList names = shown(grid, "Name");
  names.sort();
  return names;
}

// The row number is good only until the list is sorted or filled again, so callers ask for it
// right before they click.
int rowNamed(DataGrid* grid, const QString& name) {
  const int row = static_cast<int>(shown(grid, "Name").indexOf(name));
  if (row < 0) qFatal("no row %s", qPrintable(name));
  return row;
}

// Compared as a set where the order depends on the sort, so the sequence here carries no meaning.
const QStringList kAllHeadings = {"Name",  "Date", "Description", "New", "Del", "Rtrv", "Local Description",
                                  "Notes", "Size"};

}  // namespace

// Each test opens its own tree catalogue and works the list windows by clicks, keys and menu
// actions, then compares three layers: the cells shown, the navigation keys and the catalogue's
// rows. Positions and sizes go through the window system, so those checks wait, while changes to
// the lists are expected at once.
class ListWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- frmDir ------------------------------------------------------------------------------

  void doubleClickOpensTheRowAndListsItsSubdirectories() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    // Lists what lies under A, which is the single row B.
    f.goTo(f.directory("A"), f.directory("A"));
    QTableView* grid = f.dirWindow()->grid()->view();
    QCOMPARE(shown(f.dirWindow()->grid(), "Name"), QStringList({"B"}));

    doubleClickRow(grid, 0);
    QCOMPARE(f.ws().navigation.currentDirectory, f.directory("B"));
    // The parent key stays at A although the rows are now those of B. Opening a directory that was
    // shown alone sets it to the opened directory instead, as the next test shows.
    QCOMPARE(f.ws().navigation.parentDirectory, f.directory("A"));
    QCOMPARE(sortedNames(f.dirWindow()->grid()), QStringList({"C", "D"}));

    // The row is looked up by name because the order of C and D is not fixed.
    doubleClickRow(grid, rowNamed(f.dirWindow()->grid(), "D"));
    QCOMPARE(f.ws().navigation.currentDirectory, f.directory("D"));
    // The file list follows the directory.
    QCOMPARE(f.filesWindow()->windowTitle(), QString("Files in: Drivers"));
    QCOMPARE(shown(f.filesWindow()->grid(), "Name"), QStringList({"MOUSE.ZIP", "VIDEO.ZIP"}));
  }

  void directoryShownAloneIsOneRowAndOpensToItsSubdirectories() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    // A parent of 0 asks for the directory itself as the one row.
    f.goTo(f.directory("B"), 0);
    DataGrid* grid = f.dirWindow()->grid();
    QCOMPARE(grid->view()->model()->rowCount(), 1);
    QCOMPARE(shown(grid, "Name"), QStringList({"B"}));

    doubleClickRow(grid->view(), 0);
    QCOMPARE(f.ws().navigation.currentDirectory, f.directory("B"));
    // Parent and current are now the same key, so the list turns from B itself to what lies under
    // it.
    QCOMPARE(f.ws().navigation.parentDirectory, f.directory("B"));
    QCOMPARE(sortedNames(grid), QStringList({"C", "D"}));
  }

  void leafListsNothingAndMoveUpReturnsToTheParentsLevel() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    // As imported: C is current with its subdirectories listed, and it has none.
    DataGrid* grid = f.dirWindow()->grid();
    QCOMPARE(f.ws().navigation.currentDirectory, f.directory("C"));
    // An empty list is the right answer for a directory without subdirectories; the navigation
    // stays on it all the same.
    QCOMPARE(grid->view()->model()->rowCount(), 0);

    QTest::mouseClick(f.upButton(f.dirWindow()), Qt::LeftButton);
    QCOMPARE(f.ws().navigation.currentDirectory, f.directory("B"));
    // Going up from C makes B current and lists B's subdirectories, so C is among the rows again.
    QCOMPARE(sortedNames(grid), QStringList({"C", "D"}));

    doubleClickRow(grid->view(), rowNamed(grid, "D"));
    QCOMPARE(f.ws().navigation.currentDirectory, f.directory("D"));
    QCOMPARE(grid->view()->model()->rowCount(), 0);
    // The same way up has to work for a directory reached by a double-click and not only for the
    // imported one.
    QTest::mouseClick(f.upButton(f.dirWindow()), Qt::LeftButton);
    QCOMPARE(f.ws().navigation.currentDirectory, f.directory("B"));
    QCOMPARE(sortedNames(grid), QStringList({"C", "D"}));
  }

  void captionsNameTheDirectoryItsPathAndWhereMoveUpGoes() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    // The title shows the directory's description, or the site when it has none. The path names
    // the levels down to the directory, and the button the path one level shorter: for C they are
    // \A\B\C... and \A\B. A top directory has no level above it, so the path shows the root and
    // the button reads ROOT.
    struct Case {
      const char* directory;
      QString title, path, button;
    };
    // A and B were levels of a path only: no description of their own.
    const Case cases[] = {{"C", "Dir: Deep files", "\\A\\B\\C...", "Move Up to \\A\\B"},
                          {"D", "Dir: Drivers", "\\A\\B\\D...", "Move Up to \\A\\B"},
                          {"B", "Site: tree.example", "\\A\\B...", "Move Up to \\A"},
                          {"A", "Site: tree.example", "\\... [root]", "ROOT"},
                          {"Z", "Dir: Top level files", "\\... [root]", "ROOT"}};
    for (const Case& c : cases) {
      // Current and parent are set alike, so each case is entered the same way whatever the case
      // before it left behind.
      f.goTo(f.directory(c.directory), f.directory(c.directory));
      QCOMPARE(f.dirWindow()->windowTitle(), c.title);
      QCOMPARE(caption(f.dirWindow(), "grdDirCaption"), c.path);
      QCOMPARE(f.upButton(f.dirWindow())->text(), c.button);
    }
  }

  void moveUpAtTheTopChangesNothing() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    // A lists B; Z is not the site's first directory, so no fallback could land on it.
    for (const char* top : {"A", "Z"}) {
      f.goTo(f.directory(top), f.directory(top));
      // Rows, files and title are noted before the click, so that a reload landing elsewhere would
      // differ in at least one of them.
      const QStringList rows = shown(f.dirWindow()->grid(), "Name");
      const QStringList files = shown(f.filesWindow()->grid(), "Name");
      const QString title = f.dirWindow()->windowTitle();
      QTest::mouseClick(f.upButton(f.dirWindow()), Qt::LeftButton);
      QCOMPARE(f.ws().navigation.currentDirectory, f.directory(top));
      // For Z both lists of rows are empty, so there the navigation key and the title carry the
      // check.
      QCOMPARE(shown(f.dirWindow()->grid(), "Name"), rows);
      QCOMPARE(shown(f.filesWindow()->grid(), "Name"), files);
      QCOMPARE(f.dirWindow()->windowTitle(), title);
      QCOMPARE(caption(f.dirWindow(), "grdDirCaption"), QString("\\... [root]"));
      QCOMPARE(f.upButton(f.dirWindow())->text(), QString("ROOT"));
    }
  }

  // ---- frmFiles ----------------------------------------------------------------------------

  void sortAndAllFilesItemsPutTheSortedColumnFirstAndOrderTheRows() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    // Tells how two neighbouring rows of the all-files list are compared: by text, by date with
    // the newest first, or with Yes before No.
    enum class Rank { Text, NewestFirst, YesFirst };
    // One sort with its two menu items, one for the current directory and one for the whole
    // catalogue. Both must put the same two columns first.
    struct Order {
      const char* sortItem;
      const char* allItem;
      QString first, second;
      Rank rank;
      QStringList inC;  // the rows of C, top to bottom
    };
    // The expected rows show the second key at work. By New, the rows BRAVO, DELTA and FOXTROT
    // come first in name order, then ALPHA, CHARLIE and ECHO in name order. By local description
    // the rows stand as by description, except that ECHO.DOC moves to the front, since its own
    // text begins with "Aardvark".
    const Order orders[] = {
        {"sortbyname",
         "allbyname",
         "Name",
         "Date",
         Rank::Text,
         {"ALPHA.ZIP", "BRAVO.TXT", "CHARLIE.EXE", "DELTA.ZIP", "ECHO.DOC", "FOXTROT.ZIP"}},
        {"SortbyDate",
         "Allbydate",
         "Date",
         "Name",
         Rank::NewestFirst,
         {"FOXTROT.ZIP", "CHARLIE.EXE", "ALPHA.ZIP", "ECHO.DOC", "BRAVO.TXT", "DELTA.ZIP"}},
        {"SortbyDsc",
         "allbydsc",
         "Description",
         "Name",
         Rank::Text,
         {"BRAVO.TXT", "ECHO.DOC", "FOXTROT.ZIP", "DELTA.ZIP", "CHARLIE.EXE", "ALPHA.ZIP"}},
        {"sortbylocal",
         "Allbylocal",
         "Local Description",
         "Name",
         Rank::Text,
         {"ECHO.DOC", "BRAVO.TXT", "FOXTROT.ZIP", "DELTA.ZIP", "CHARLIE.EXE", "ALPHA.ZIP"}},
        {"sortbynew",
         "allbynew",
         "New",
         "Name",
         Rank::YesFirst,
         {"BRAVO.TXT", "DELTA.ZIP", "FOXTROT.ZIP", "ALPHA.ZIP", "CHARLIE.EXE", "ECHO.DOC"}},
        {"sortbydeleted",
         "AllbyDel",
         "Del",
         "Name",
         Rank::YesFirst,
         {"BRAVO.TXT", "DELTA.ZIP", "ALPHA.ZIP", "CHARLIE.EXE", "ECHO.DOC", "FOXTROT.ZIP"}},
        {"SortbyRetrieve",
         "AllbyRetrieve",
         "Rtrv",
         "Name",
         Rank::YesFirst,
         {"CHARLIE.EXE", "ALPHA.ZIP", "BRAVO.TXT", "DELTA.ZIP", "ECHO.DOC", "FOXTROT.ZIP"}},
    };
    DataGrid* grid = f.filesWindow()->grid();
    // The first two headings are checked by place and the rest as a set, so a column that is lost
    // or doubled fails whatever its position.
    const auto checkColumns = [&](const Order& o) {
      const QStringList h = headers(grid);
      QCOMPARE(h.size(), 9);
      QCOMPARE(h[0], o.first);
      QCOMPARE(h[1], o.second);
      QCOMPARE(QSet<QString>(h.begin(), h.end()), QSet<QString>(kAllHeadings.begin(), kAllHeadings.end()));
    };
    for (const Order& o : orders) {
      // Triggered right after the previous round's all-files item, so the directory's rows must
      // also replace the longer list.
      f.action(f.filesWindow(), o.sortItem)->trigger();
      checkColumns(o);
      QCOMPARE(shown(grid, "Name"), o.inC);

      f.action(f.filesWindow(), o.allItem)->trigger();
      checkColumns(o);
      QCOMPARE(grid->view()->model()->rowCount(), static_cast<int>(f.count()));
      const QStringList sorted = shown(grid, o.first);
      // Compares each row with the one above it, which proves the order without a written list for
      // the whole catalogue.
      for (int r = 1; r < sorted.size(); ++r) {
        const QString why = QString("%1: row %2 (%3) after %4").arg(o.allItem).arg(r).arg(sorted[r], sorted[r - 1]);
        switch (o.rank) {
          // Equal neighbours are allowed, as several files may share a description or have none.
          case Rank::Text: QVERIFY2(sorted[r - 1] <= sorted[r], qPrintable(why)); break;
          // With two values only one step is wrong, a Yes straight after a No.
          case Rank::YesFirst: QVERIFY2(!(sorted[r - 1] == "No" && sorted[r] == "Yes"), qPrintable(why)); break;
          case Rank::NewestFirst: {
            auto& list = f.ws().data.filesList;
            // The cells show dates like 02/01/95, whose text does not sort by year, so the
            // source's own values are compared. A missing date counts as empty text and therefore
            // belongs at the end.
            QVERIFY2(list.value(r - 1, "date").value_or("") >= list.value(r, "date").value_or(""), qPrintable(why));
            break;
          }
        }
      }
      // Both kinds of value are there, so the order was put to the test.
      QVERIFY(QSet<QString>(sorted.begin(), sorted.end()).size() > 1);
      // The title and the caption stay the same for all seven sorts, so neither tells the order.
      QCOMPARE(f.filesWindow()->windowTitle(), QString("Showing ALL FILES"));
      QCOMPARE(caption(f.filesWindow(), "grdfilesCaption"), QString("ALL FILES"));
    }
    // The one sort whose complete column order is pinned down; the loop above fixes just the first
    // two places.
    f.action(f.filesWindow(), "sortbynew")->trigger();
    QCOMPARE(headers(grid),
             QStringList({"New", "Name", "Date", "Description", "Rtrv", "Del", "Local Description", "Notes", "Size"}));
  }

  void sortItemAfterAllFilesListsTheDirectoryUnderTheAllFilesTitle() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    QCOMPARE(f.filesWindow()->windowTitle(), QString("Files in: Deep files"));
    f.action(f.filesWindow(), "allbyname")->trigger();
    // The rows go back to the six files of C, so this item changes both the order and the extent
    // of the list.
    f.action(f.filesWindow(), "SortbyDate")->trigger();
    QCOMPARE(shown(f.filesWindow()->grid(), "Name"),
             QStringList({"FOXTROT.ZIP", "CHARLIE.EXE", "ALPHA.ZIP", "ECHO.DOC", "BRAVO.TXT", "DELTA.ZIP"}));
    // The date is shown as month, day and two-digit year.
    QCOMPARE(shown(f.filesWindow()->grid(), "Date")[0], QString("02/01/95"));
    QCOMPARE(f.filesWindow()->windowTitle(), QString("Showing ALL FILES"));
  }

  void allFilesSurviveAChangeOfDirectoryAndMarkTheDirectoryButton() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    f.action(f.filesWindow(), "Allbydate")->trigger();
    // Moves from C to B, which holds no file. A list that followed the directory would now be
    // empty.
    QTest::mouseClick(f.upButton(f.dirWindow()), Qt::LeftButton);
    QCOMPARE(f.ws().navigation.currentDirectory, f.directory("B"));
    // The two windows spell the button differently, "All FILES" here and "ALL FILES" in the file
    // window, and the comparison minds the case.
    QCOMPARE(f.upButton(f.dirWindow())->text(), QString("All FILES"));
    QCOMPARE(f.filesWindow()->grid()->view()->model()->rowCount(), static_cast<int>(f.count()));
    QCOMPARE(f.filesWindow()->windowTitle(), QString("Showing ALL FILES"));
    QCOMPARE(caption(f.filesWindow(), "grdfilesCaption"), QString("ALL FILES"));
    QCOMPARE(f.upButton(f.filesWindow())->text(), QString("ALL FILES"));
    // The directory window itself still names where it is.
    QCOMPARE(caption(f.dirWindow(), "grdDirCaption"), QString("\\A\\B..."));
  }

  void doubleClickInTheAllFilesListOpensTheFilesDirectoryOnIt() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    // The all-files list is the way to reach a file of another site, as the current directory's
    // list holds only its own.
    f.action(f.filesWindow(), "allbydsc")->trigger();
    DataGrid* grid = f.filesWindow()->grid();
    doubleClickRow(grid->view(), rowNamed(grid, "ZIPMGR.ZIP"));

    QCOMPARE(f.ws().navigation.currentDirectory, f.directory("util"));
    // The file lies on another site than the one that was current, so the site key has to change
    // with the directory.
    QCOMPARE(f.ws().navigation.currentSite,
             foliot::test::queryInt(f.db(), "SELECT site FROM site WHERE ipname = 'ftp.cica.example'"));
    QCOMPARE(headers(grid)[0], QString("Description"));
    // The directory's list keeps the order by description that the all-files list had, and is not
    // put back to names.
    QCOMPARE(shown(grid, "Name"),
             QStringList({"CLOCK3.ZIP", "ZIPMGR.ZIP", "SETUP.EXE", "README.1ST", "NOTES.TXT", "FONTS.ZIP"}));
    // ZIPMGR.ZIP is second by description, so a list that was simply reset to its top would fail
    // here.
    QCOMPARE(grid->view()->currentIndex().row(), 1);
    QCOMPARE(f.ws().navigation.currentFile, f.file("ZIPMGR.ZIP"));
    QCOMPARE(f.text7(), QString("ZIPMGR.ZIP"));
    QCOMPARE(f.filesWindow()->windowTitle(), QString("Files in: Windows utilities"));

    // Again from the directory's own list: the file stays where it is.
    f.action(f.filesWindow(), "sortbyname")->trigger();
    // The double-click must not send the selection back to the first row when the directory is
    // already open.
    doubleClickRow(grid->view(), rowNamed(grid, "README.1ST"));
    QCOMPARE(f.ws().navigation.currentDirectory, f.directory("util"));
    QCOMPARE(f.ws().navigation.currentFile, f.file("README.1ST"));
    QCOMPARE(f.text7(), QString("README.1ST"));
  }

  void purgeAsksThenRemovesTheDeletedFilesOfWhatIsListed() {
    struct Case {
      const char* listItem;
      bool yes;
      QStringList removed;
    };
    // MOUSE.ZIP lies in D. It survives a purge of C's list and goes only when all files are
    // listed, so the list's extent decides what is removed. With No as the answer, both extents
    // keep everything.
    const Case cases[] = {{"sortbyname", true, {"BRAVO.TXT", "DELTA.ZIP"}},
                          {"allbyname", true, {"BRAVO.TXT", "DELTA.ZIP", "MOUSE.ZIP"}},
                          {"sortbyname", false, {}},
                          {"allbyname", false, {}}};
    for (const Case& c : cases) {
      TreeCatalogue f;
      QVERIFY(f.openMainWindow());
      const auto catalogued = [&f] {
        // Names are joined by a space and split again, which works because no file name here
        // contains one.
        return QString::fromStdString(
                   foliot::test::queryText(f.db(),
                                           "SELECT group_concat(name, ' ') FROM (SELECT name FROM file ORDER BY file)"))
            .split(' ');
      };
      f.action(f.filesWindow(), c.listItem)->trigger();
      const QStringList before = catalogued();
      // The answer has to be in place before the purge is triggered, as the question is asked
      // while the action runs.
      f.messages = foliot::ScriptedMessages(std::deque<bool>{c.yes});
      f.action(f.filesWindow(), "purge")->trigger();

      QCOMPARE(f.messages.shown().size(), std::size_t{1});
      QCOMPARE(QString::fromStdString(f.messages.shown()[0].text),
               QString("Are you sure you want to purge the files that have been deleted?"));
      QCOMPARE(QString::fromStdString(f.messages.shown()[0].title), QString("Purge Deletes"));
      QVERIFY(f.messages.shown()[0].style == foliot::MessageStyle::YesNo);

      QStringList expected = before;
      // Removes the names from the earlier list instead of writing out the rest, so any other file
      // that went missing would show as well.
      for (const QString& name : c.removed) expected.removeOne(name);
      QCOMPARE(catalogued(), expected);
      // The list shows what is left.
      const bool allFiles = std::string(c.listItem) == "allbyname";
      // The expected number is counted in the catalogue after the purge, with the same extent as
      // the list.
      const auto listed = allFiles ? f.count() : f.count("directory = " + std::to_string(f.directory("C")));
      QCOMPARE(f.filesWindow()->grid()->view()->model()->rowCount(), static_cast<int>(listed));
    }
  }

  void movingTheCurrentRowMakesItTheCurrentFile() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    // The File page has to be in front, since its name field is read below.
    QCOMPARE(f.main->tabs()->currentIndex(), 2);
    DataGrid* grid = f.filesWindow()->grid();
    // Makes sure that row 2 is the file meant before the row is clicked by number.
    QCOMPARE(shown(grid, "Name")[2], QString("CHARLIE.EXE"));
    clickRow(grid->view(), 2);
    QCOMPARE(f.ws().navigation.currentFile, f.file("CHARLIE.EXE"));
    QCOMPARE(f.text7(), QString("CHARLIE.EXE"));

    // The record button moves on from the clicked row, from 2 to 3, so mouse and buttons share one
    // current row.
    QTest::mouseClick(f.filesWindow()->findChild<QToolButton*>("dataltfilelistNext"), Qt::LeftButton);
    QCOMPARE(grid->view()->currentIndex().row(), 3);
    QCOMPARE(f.ws().navigation.currentFile, f.file("DELTA.ZIP"));
    QCOMPARE(f.text7(), QString("DELTA.ZIP"));

    // On another tab the current file still follows; the File page shows it once selected.
    f.main->tabs()->setCurrentIndex(0);
    QTest::mouseClick(f.filesWindow()->findChild<QToolButton*>("dataltfilelistLast"), Qt::LeftButton);
    QCOMPARE(f.ws().navigation.currentFile, f.file("FOXTROT.ZIP"));
    f.main->tabs()->setCurrentIndex(2);
    QCOMPARE(f.text7(), QString("FOXTROT.ZIP"));
  }

  void emptyFileListMovesNothing() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    // Picks a row other than the first, so a key that was silently reset to the top would be
    // noticed.
    clickRow(f.filesWindow()->grid()->view(), 4);
    const foliot::Key before = f.ws().navigation.currentFile;
    QCOMPARE(before, f.file("ECHO.DOC"));
    QTest::mouseClick(f.upButton(f.dirWindow()), Qt::LeftButton);  // to B, which holds no file
    QTableView* view = f.filesWindow()->grid()->view();
    QCOMPARE(view->model()->rowCount(), 0);
    // With no row to stand on, the last current file is kept and not cleared.
    QCOMPARE(f.ws().navigation.currentFile, before);
    for (const char* button :
         {"dataltfilelistFirst", "dataltfilelistPrevious", "dataltfilelistNext", "dataltfilelistLast"}) {
      QTest::mouseClick(f.filesWindow()->findChild<QToolButton*>(button), Qt::LeftButton);
      QCOMPARE(f.ws().navigation.currentFile, before);
      // -1 is the source's way of saying that it has no current row, and no button may turn it
      // into 0.
      QCOMPARE(f.ws().data.filesList.currentRow(), std::int64_t{-1});
    }
    // The keyboard takes another way into the grid than the buttons, so it is tried separately.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(f.ws().navigation.currentFile, before);
  }

  // ---- frmSite -----------------------------------------------------------------------------

  void siteListShowsEverySiteOnTheCurrentOne() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    DataGrid* grid = f.siteWindow()->grid();
    QStringList sites = shown(grid, "Site");
    // Looked up before the names are sorted below, because the row number refers to the order
    // shown.
    QCOMPARE(grid->view()->currentIndex().row(), static_cast<int>(sites.indexOf("tree.example")));
    QCOMPARE(f.siteWindow()->windowTitle(), QString("Site: tree.example"));
    sites.sort();
    QCOMPARE(sites, QStringList({"ftp.cica.example", "host1", "tree.example"}));
  }

  void siteListOnAnUnknownSiteStaysOnItsFirstRow() {
    TreeCatalogue f;
    // No main window is opened here, so the sources the site window reads have to be attached by
    // hand.
    f.ws().attachDataSources();
    // A key that none of the three sites has. It must be set before load, which looks for the row.
    f.ws().navigation.currentSite = 424242;
    foliot::gui::FrmSite window(f.ws());
    QVERIFY(window.load(f.messages));
    QCOMPARE(window.grid()->view()->model()->rowCount(), 3);
    QCOMPARE(window.grid()->view()->currentIndex().row(), 0);
    // The title goes by the row the list stands on and not by the unknown key.
    QCOMPARE(window.windowTitle(), "Site: " + shown(window.grid(), "Site")[0]);
  }

  // ---- the three windows -------------------------------------------------------------------

  void usersCloseHidesAndTheWindowMenuShowsItAgain() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    const std::pair<const char*, ListWindow*> windows[] = {
        {"Showsite", f.siteWindow()}, {"showdir", f.dirWindow()}, {"Showfiles", f.filesWindow()}};
    for (const auto& [item, window] : windows) {
      // Until the window is exposed its frame position may not be final, and the place noted next
      // would be wrong.
      QVERIFY(QTest::qWaitForWindowExposed(window));
      const QPoint place = window->frameGeometry().topLeft();
      QCloseEvent close;
      QCoreApplication::sendEvent(window, &close);
      // The window refuses the close event and hides itself, so the same object can be shown again
      // by the menu.
      QVERIFY2(!close.isAccepted(), item);
      QVERIFY2(!window->isVisible(), item);
      f.action(f.main.get(), item)->trigger();
      QTRY_VERIFY2(window->isVisible(), item);
      QCOMPARE(window->windowState(), Qt::WindowNoState);
      QTRY_COMPARE(window->frameGeometry().topLeft(), place);

      // A minimised or maximised window comes back in the normal state, where it was.
      for (Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        window->setWindowState(state);
        // The state is a set of flags, so the one asked for is tested as a bit and others may be
        // set beside it.
        QTRY_VERIFY(window->windowState() & state);
        f.action(f.main.get(), item)->trigger();
        QTRY_COMPARE(window->windowState(), Qt::WindowNoState);
        QVERIFY(window->isVisible());
        QTRY_COMPARE(window->frameGeometry().topLeft(), place);
      }
    }
  }

  void listWindowsSnapToTheirMinimumAndLayTheGridOut() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    struct Case {
      ListWindow* window;
      DataGrid* grid;
      QPushButton* button;
      // The twips that the grid's height stays below the window's: 820 for directories, 1100 for
      // files and 400 for sites.
      int heightLess;
    };
    const Case cases[] = {{f.dirWindow(), f.dirWindow()->grid(), f.upButton(f.dirWindow()), 820},
                          {f.filesWindow(), f.filesWindow()->grid(), f.upButton(f.filesWindow()), 1100},
                          {f.siteWindow(), f.siteWindow()->grid(), nullptr, 400}};
    for (const Case& c : cases) {
      ListWindow* w = c.window;
      const QString name = w->objectName();
      QVERIFY(QTest::qWaitForWindowExposed(w));
      // Works the expected sizes out from the frame in twips and turns them into pixels at the
      // end, so that rounding happens in the same place. A frame 2000 twips wide gives a grid of
      // 1860 and a button of 1900; at a height of 2000 the directory grid is 1180 high.
      const auto laidOut = [&] {
        const int width = toTwips(w->frameGeometry().width(), w), height = toTwips(w->frameGeometry().height(), w);
        QCOMPARE(c.grid->width(), toPixels(width - 140, w));
        QCOMPARE(c.grid->height(), toPixels(height - c.heightLess, w));
        if (c.button) QCOMPARE(c.button->width(), toPixels(width - 100, w));
      };

      // Asks for less than the minimum in both directions; the window must then set its frame to
      // 2000 by 2000 twips.
      w->resize(toPixels(1500, w), toPixels(1500, w));
      QTRY_COMPARE(w->frameGeometry().size(), QSize(toPixels(2000, w), toPixels(2000, w)));
      QTRY_VERIFY(foliot::test::geometrySettled(w));  // the snap's own resize has arrived
      QCOMPARE(w->frameGeometry().size(), QSize(toPixels(2000, w), toPixels(2000, w)));
      laidOut();

      // Above the minimum the requested size is kept as it is, and the grid follows it.
      w->resize(toPixels(5400, w), toPixels(6600, w));
      QTRY_COMPARE(w->width(), toPixels(5400, w));
      QTRY_COMPARE(w->height(), toPixels(6600, w));
      laidOut();

      // Noted before maximising, because the grid is not laid out anew in that state and must keep
      // this size.
      const QSize gridSize = c.grid->size();
      const QSize normal = w->size();
      w->setWindowState(Qt::WindowMaximized);
      // Waits until the window has really grown; otherwise the unchanged grid would prove nothing.
      QTRY_VERIFY2(w->size() != normal, qPrintable(name));
      QCOMPARE(c.grid->size(), gridSize);
      w->setWindowState(Qt::WindowNoState);
      QTRY_COMPARE(w->size(), normal);
    }
  }

  void minimisingTheMainWindowHidesTheListWindows() {
    TreeCatalogue f;
    QVERIFY(f.openMainWindow());
    ListWindow* windows[] = {f.siteWindow(), f.dirWindow(), f.filesWindow()};
    // The frames are stored in the order of the windows array, so the same index finds a window
    // and its place again below.
    std::vector<QRect> places;
    for (ListWindow* w : windows) {
      QVERIFY(QTest::qWaitForWindowExposed(w));
      places.push_back(w->frameGeometry());
    }
    // Only the main window's state is set; the list windows have to follow it without a call of
    // their own.
    f.main->setWindowState(Qt::WindowMinimized);
    for (ListWindow* w : windows) QTRY_VERIFY(!w->isVisible());
    f.main->setWindowState(Qt::WindowNoState);
    for (std::size_t i = 0; i < std::size(windows); ++i) {
      QTRY_VERIFY(windows[i]->isVisible());
      // Compares the whole frame, so a window that came back in its place but with another size
      // would fail too.
      QTRY_COMPARE(windows[i]->frameGeometry(), places[i]);
    }
  }
};

QTEST_MAIN(ListWindowsTest)
#include "ListWindowsTest.moc"
