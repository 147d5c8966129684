#pragma once
// Compaction writes the catalogue afresh into temp.mdb beside it and renames that over the
// catalogue in one step, so there is never a moment without a whole catalogue file.

#include <functional>
#include <optional>
#include <string>

namespace foliot {

struct Workspace;

enum class CompactionStep { Copy, Rename };

// Runs with the catalogue closed: the workspace's catalogue and data sources are let go first
// and the catalogue is open again afterwards, compacted or, after a failure, as it was.
// Returns what failed, or nothing. beforeStep lets a test make a step fail by throwing.
std::optional<std::string> compactCatalogue(Workspace& ws,
                                            const std::function<void(CompactionStep)>& beforeStep = {});

}  // namespace foliot
