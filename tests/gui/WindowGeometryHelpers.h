#pragma once
// The four windows' geometry as the settings row stores it and as the windows report it, in the
// row's column order, as "top|left|width|height|..." of the main, directory, file and site windows.

#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "gui/FrmMain.h"
#include "gui/FrmSite.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QString>
#include <QStringList>
#include <QtTest>

#include <string>
#include <vector>

namespace foliot::test {

inline constexpr const char* kGeometryColumns =
    "frmMainTop, frmMainLeft, frmMainWidth, frmMainHeight, frmDirTop, frmDirLeft, frmDirWidth, frmDirHeight, "
    "frmFilesTop, frmFilesLeft, frmFilesWidth, frmFilesHeight, frmSiteTop, frmSiteLeft, frmSiteWidth, frmSiteHeight";

// The sixteen values of the row that condition selects.
inline QString stored(SQLite::Database& db, const std::string& condition = "Active = -1") {
  return QString::fromStdString(
      queryRows(db, std::string("SELECT ") + kGeometryColumns + " FROM System WHERE " + condition).at(0));
}

inline void store(SQLite::Database& db, const QString& values) {
  const QStringList v = values.split('|');
  const QStringList columns = QString(kGeometryColumns).split(", ");
  QStringList sets;
  for (int i = 0; i < columns.size(); ++i) sets << columns[i] + " = " + v.at(i);
  db.exec(("UPDATE System SET " + sets.join(", ") + " WHERE Active = -1").toStdString());
}

inline std::vector<gui::TwipsWindow*> windows(gui::FrmMain* main) {
  return {main, main->dirWindow(), main->filesWindow(), main->siteWindow()};
}

inline QString reported(gui::FrmMain* main) {
  QStringList values;
  for (gui::TwipsWindow* w : windows(main)) {
    const TwipsRect r = w->twipsGeometry();
    values << QString::number(r.top) << QString::number(r.left) << QString::number(r.width)
           << QString::number(r.height);
  }
  return values.join('|');
}

inline bool exposed(gui::FrmMain* main) {
  for (gui::TwipsWindow* w : windows(main)) {
    if (!QTest::qWaitForWindowExposed(w)) return false;
  }
  return true;
}

}  // namespace foliot::test
