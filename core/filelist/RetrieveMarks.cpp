/*
 * Counts the files with retrieve = -1 across the whole catalogue and sets the window's outcome
 * from the total; without a database it does nothing.
 */
#include "core/filelist/RetrieveMarks.h"

#include "core/OutcomeTexts.h"
#include "core/WindowTexts.h"
#include "core/catalogue/CatalogueHandle.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot {

void reportMarkedFiles(const CatalogueHandle& handle, WindowTexts& window) {
  SQLite::Database* db = handle.db();
  if (!db) return;
  const std::int64_t marked = db->execAndGet("SELECT count(*) FROM file WHERE retrieve = -1").getInt64();
  window.setOutcome(markedText(marked));
}

}  // namespace foliot
