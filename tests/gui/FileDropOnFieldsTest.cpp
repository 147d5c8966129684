// Files dropped on the text fields of FOLIOT's windows are imported, as on the window itself;
// the field keeps its text. A drop of text still goes into the field.

#include "gui/FrmFiles.h"
#include "gui/FrmMain.h"
#include "gui/MainSession.h"
#include "tests/gui/MainWindowFixture.h"

#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <QtTest>

class FileDropOnFieldsTest : public QObject {
  Q_OBJECT

  // What a file manager hands over: the file's address, and its path as text beside it.
  static std::unique_ptr<QMimeData> fileData(const QString& path) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(path)});
    data->setText(path);
    return data;
  }

  // Where a drag over the field lands: a text box takes drops on its viewport.
  static QWidget* dropTarget(QWidget* field) {
    if (auto* box = qobject_cast<QPlainTextEdit*>(field)) return box->viewport();
    return field;
  }

  static bool drop(QWidget* target, const QMimeData& data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent dropped(QPointF(6, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
  }

  static QString textOf(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
    return qobject_cast<QPlainTextEdit*>(field)->toPlainText();
  }

 private slots:
  void droppedFileIsImportedNotPasted_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("tab");
    QTest::newRow("Notes") << "txtlocalfiledsc" << 2;
    QTest::newRow("Local Name") << "txtlocalfilename" << 2;
    QTest::newRow("search") << "txtSearch" << 2;
    QTest::newRow("site Description") << "Text4" << 0;
  }

  void droppedFileIsImportedNotPasted() {
    QFETCH(QString, field);
    QFETCH(int, tab);
    foliot::test::MainWindowFixture f({"example-index.txt"});
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    session.mainWindow()->tabs()->setCurrentIndex(tab);
    auto* target = session.mainWindow()->findChild<QWidget*>(field);
    QVERIFY(target);
    const QString before = textOf(target);

    QSignalSpy imported(&session, &foliot::gui::MainSession::imported);
    const QString index = QString::fromStdString(foliot::test::fixture("two-level-tree.txt"));
    QVERIFY(drop(dropTarget(target), *fileData(index)));
    QCOMPARE(textOf(target), before);
    // Leaving the field saves nothing of the drop.
    target->setFocus();
    session.mainWindow()->findChild<QWidget*>("Check3D1")->setFocus();
    QTRY_COMPARE(imported.count(), 1);
    QCOMPARE(f.ws().counters.filesAdded, std::int64_t{6});
    QCOMPARE(session.mainWindow()->filesWindow()->windowTitle(), QString("Files in: Windows utilities"));
    const char* pasted =
        "SELECT (SELECT count(*) FROM file WHERE coalesce(notes, '') || coalesce(userdsc, '') LIKE '%two-level%')"
        " + (SELECT count(*) FROM site WHERE coalesce(description, '') LIKE '%two-level%')";
    QCOMPARE(foliot::test::queryInt(f.ws().catalogue->db(), pasted), std::int64_t{0});
  }

  // Several files dropped on a field are imported one after another, as on the window; a drop
  // that mixes a file with an address elsewhere is refused whole. Neither is pasted.
  void severalFilesAreImportedAndAMixedDropRefused() {
    foliot::test::MainWindowFixture f({"example-index.txt"});
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    auto* notes = session.mainWindow()->findChild<QPlainTextEdit*>("txtlocalfiledsc");
    const QUrl tree = QUrl::fromLocalFile(QString::fromStdString(foliot::test::fixture("two-level-tree.txt")));
    QSignalSpy imported(&session, &foliot::gui::MainSession::imported);

    QMimeData mixed;
    mixed.setUrls({tree, QUrl("https://mirror.example.org/index.txt")});
    mixed.setText("a file and an address");
    QVERIFY(!drop(notes->viewport(), mixed));
    QDropEvent forced(QPointF(6, 6), Qt::CopyAction, &mixed, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(notes->viewport(), &forced);
    QCoreApplication::processEvents();
    QCOMPARE(imported.count(), 0);
    QVERIFY(!notes->toPlainText().contains("an address"));

    QMimeData two;
    two.setUrls({tree, QUrl::fromLocalFile(QString::fromStdString(foliot::test::fixture("example-index.txt")))});
    two.setText("two files");
    QVERIFY(drop(notes->viewport(), two));
    QTRY_COMPARE(imported.count(), 1);
    QVERIFY(!notes->toPlainText().contains("two files"));
    // The first is a new listing; the second, loaded already, is asked about.
    QCOMPARE(
        foliot::test::queryInt(f.ws().catalogue->db(), "SELECT count(*) FROM site WHERE ipname = 'ftp.cica.example'"),
        std::int64_t{1});
    QCOMPARE(f.messages.shown().size(), std::size_t{1});
  }

  void droppedTextGoesIntoTheField() {
    foliot::test::MainWindowFixture f({"example-index.txt"});
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    for (const char* name : {"txtlocalfilename", "txtlocalfiledsc"}) {
      auto* field = session.mainWindow()->findChild<QWidget*>(name);
      QMimeData text;
      text.setText("dropped words");
      QVERIFY(drop(dropTarget(field), text));
      QVERIFY2(textOf(field).contains("dropped words"), name);
    }
    // A web address is text too: only files of this computer are imported.
    QMimeData web;
    web.setUrls({QUrl("https://example.org/pub/LIST.TXT")});
    web.setText("https://example.org/pub/LIST.TXT");
    auto* search = session.mainWindow()->searchField();
    QVERIFY(drop(search, web));
    QCOMPARE(search->text(), QString("https://example.org/pub/LIST.TXT"));
  }
};

QTEST_MAIN(FileDropOnFieldsTest)
#include "FileDropOnFieldsTest.moc"
