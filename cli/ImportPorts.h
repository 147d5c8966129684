#pragma once
// The import's questions and progress, answered from the command line instead of windows: the
// "load again?" question by --again, the import dialog by --site and --path, the editor never
// (a file that is no listing is skipped), progress as a bar on a terminal and one line otherwise.

#include "core/ports/EditorLauncher.h"
#include "core/listings/ListingQuestion.h"
#include "core/ports/Messages.h"
#include "core/ports/StartupWindow.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>

namespace foliot {
struct ImportFlags;
}

namespace foliot::cli {

// Set by SIGINT and SIGTERM: the import stops at its next line and keeps nothing.
extern volatile std::sig_atomic_t interrupted;

struct ImportAnswers {
  bool again = false;
  std::optional<std::string> site;
  std::optional<std::string> path;
};

// What the ports learnt of the file being imported.
struct ImportNotes {
  bool notAListing = false;    // the editor was asked for: the file is no listing
  bool declinedAgain = false;  // already loaded, and --again=no
  std::string missing;         // the options a listing needs and did not get
  void clear() { *this = {}; }
};

class CliMessages : public Messages {
 public:
  CliMessages(const ImportAnswers& answers, ImportNotes& notes) : answers_(answers), notes_(notes) {}
  void show(const Message& message) override;
  bool ask(const Message& question) override;

 private:
  const ImportAnswers& answers_;
  ImportNotes& notes_;
};

class CliEditor : public EditorLauncher {
 public:
  explicit CliEditor(ImportNotes& notes) : notes_(notes) {}
  std::optional<std::string> start(const std::string&, const std::vector<std::string>&, const std::string&) override;

 private:
  ImportNotes& notes_;
};

class CliListingQuestion : public ListingQuestion {
 public:
  CliListingQuestion(const ImportAnswers& answers, ImportNotes& notes) : answers_(answers), notes_(notes) {}
  ListingAnswer ask(const ListingQuestionText& question) override;

 private:
  const ImportAnswers& answers_;
  ImportNotes& notes_;
};

// Counts of the import running; on a terminal a bar redrawn a few times a second.
class CliProgress : public StartupWindow {
 public:
  CliProgress(bool terminal, ImportFlags& flags) : terminal_(terminal), flags_(flags) {}
  void begin(const std::string& file, std::int64_t estimatedLines);
  void end();  // clears the bar
  void setStatus(const std::string& text) override;
  void setCounter(ImportCounter counter, std::int64_t value) override;
  void showWindow() override {}
  void yieldToWindowSystem() override;
  void showMainFlagRead() override {}

 private:
  void draw();
  bool terminal_;
  ImportFlags& flags_;
  std::string file_;
  std::int64_t estimated_ = 0;
  std::int64_t counters_[4] = {0, 0, 0, 0};
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace foliot::cli
