#pragma once
// How every command finds, opens and writes the catalogue, and how it ends.

#include "core/Workspace.h"

#include <stdexcept>
#include <string>

namespace foliot::cli {

// The process's exit codes, as the manual page lists them.
enum ExitCode { kDone = 0, kFailure = 1, kUsage = 2, kSkipped = 3 };

// A command's failure, said on standard error before the program ends with its code.
class CliFailure : public std::runtime_error {
 public:
  explicit CliFailure(const std::string& what, ExitCode code = kFailure) : std::runtime_error(what), code_(code) {}
  ExitCode code() const { return code_; }

 private:
  ExitCode code_;
};

// The options every command takes.
struct CatalogueOptions {
  std::string path;          // empty: the catalogue beside the installed program
  int busyTimeoutMs = 5000;  // how long another program's write is waited out
};

// The catalogue in the program folder: the folder this executable really lives in (a launcher
// link is followed), where the windows keep theirs.
std::string defaultCataloguePath();

// An open catalogue for one command. Reading commands open it as it is; writing ones hold a run
// on it as the windows do, and bring an older catalogue up to date first.
class OpenCatalogue {
 public:
  enum class Use { Read, Write };
  OpenCatalogue(const CatalogueOptions& options, Use use);

  Workspace& workspace() { return ws_; }
  SQLite::Database& db() { return ws_.catalogue->db(); }
  const std::string& path() const { return ws_.startup.cataloguePath; }
  int busyTimeoutMs() const { return busyTimeoutMs_; }

 private:
  Workspace ws_;
  int busyTimeoutMs_;
};

// The message for a catalogue whose lock another program held beyond the busy timeout.
std::string busyText(const std::string& path, int busyTimeoutMs);

// What a failure on the catalogue is said as: busy where another program's lock is the cause.
std::string failureText(OpenCatalogue& catalogue, const std::exception& failure);

// Runs body; its failures become CliFailure with the text above.
template <typename Body>
auto guarded(OpenCatalogue& catalogue, Body body) -> decltype(body()) {
  try {
    return body();
  } catch (const CliFailure&) {
    throw;
  } catch (const std::exception& e) {
    throw CliFailure(failureText(catalogue, e));
  }
}

}  // namespace foliot::cli
