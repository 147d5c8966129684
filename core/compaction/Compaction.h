#pragma once
// Compaction rewrites the catalogue in place with SQLite's VACUUM: the engine holds the
// catalogue's write lock from the first page read to the commit, so another FOLIOT waits and
// never writes into a file that is being replaced, and the copy back is journaled, so a crash at
// any moment leaves the old or the new catalogue. The file keeps its identity (inode, mode,
// owner, symbolic link, hard links), since nothing is renamed over it.

#include <functional>
#include <optional>
#include <string>

namespace foliot {

struct CatalogueHandle;
struct DataSources;
struct BrowseTexts;

// Runs with the catalogue and the data sources let go; the catalogue is open again afterwards,
// compacted or, after a failure, as it was, and the sources attached to it. closedPath is the
// catalogue's path when it is not open. The outcome text says what was gained. Returns what
// failed, or nothing.
// beforeVacuum lets a test act on the catalogue just before the rewrite begins (by throwing, to
// make it fail).
std::optional<std::string> compactCatalogue(CatalogueHandle& handle, DataSources& data, BrowseTexts& texts,
                                            const std::string& closedPath,
                                            const std::function<void()>& beforeVacuum = {});

}  // namespace foliot
