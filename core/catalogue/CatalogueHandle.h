#pragma once
// The open catalogue, or none while it is closed, and the run that spans every opening of it.

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/CatalogueRun.h"

#include <memory>

namespace foliot {

struct CatalogueHandle {
  // Spans every opening of the catalogue, a compaction's reopening too. Declared first so that
  // it ends last: its end writes the clean-close mark through a connection of its own.
  std::unique_ptr<CatalogueRun> run;
  std::unique_ptr<Catalogue> catalogue;

  SQLite::Database* db() const { return catalogue ? &catalogue->db() : nullptr; }
};

}  // namespace foliot
