#pragma once
// The data sources the windows' grids and pages show.

#include "core/catalogue/DataSource.h"
#include "core/catalogue/ListCounter.h"

#include <memory>

namespace foliot {

struct DataSources {
  DataSource dirList{"datDirList"};      // frmDir's grid
  DataSource filesList{"datfileslist"};  // frmFiles' grid
  DataSource siteList{"datSiteList"};    // frmSite's grid
  DataSource site{"datSite"};            // the main window's Site page
  DataSource dir{"datDir"};              // its Directory page
  DataSource file{"datFile"};            // its File page
  DataSource index{"datIndex"};          // its Index page: the keyword entries
  DataSource matches{"datMatches"};      // and the files of the selected entry
  // Counts long lists off the window's thread; without one (tests, tools) a list counts itself.
  std::shared_ptr<ListCounter> counter;

  template <typename F>
  void forEach(F f) {
    for (DataSource* d : {&dirList, &filesList, &siteList, &site, &dir, &file, &index, &matches}) f(*d);
  }

  // Gives every data source the open catalogue (or none while it is closed).
  void attach(SQLite::Database* db) {
    forEach([this, db](DataSource& d) {
      d.attach(db);
      d.countWith(counter);
    });
  }
};

}  // namespace foliot
