#include "core/filelist/RetrieveMarks.h"

#include "core/OutcomeTexts.h"
#include "core/Workspace.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot {

void reportMarkedFiles(Workspace& ws) {
  if (!ws.catalogue) return;
  const std::int64_t marked = ws.catalogue->db().execAndGet("SELECT count(*) FROM file WHERE retrieve = -1").getInt64();
  ws.setOutcome(markedText(marked));
}

}  // namespace foliot
