#pragma once
// Reads one index file: finds and checks its header among the first lines, takes the header
// and every file line apart and hands them to a receiver.

#include "core/import/ImportState.h"

#include <string>

namespace foliot {

class ImportReceiver;
class ImportProgress;
class Messages;

enum class ImportOutcome {
  Completed,   // read to the end (an empty file imports nothing)
  Aborted,     // Abort pressed, or the user declined to load the listing again
  NotAnIndex,  // the file goes to the editor; nothing was written
  NotText,     // a NUL byte or a failed read: the file is no text file
  CannotOpen,  // the file could not be opened
};

struct ImportResult {
  ImportOutcome outcome = ImportOutcome::Completed;
  std::string reason;  // for NotText and CannotOpen
};

// A header line must stand among the first lines read; the header block must have more than one line.
ImportResult importIndexFile(const std::string& path, ImportReceiver& receiver, ImportProgress& progress,
                             Messages& messages, ImportFlags& flags);

}  // namespace foliot
