#include "core/mainwindow/SearchCatchUp.h"

#include "core/Workspace.h"
#include "core/startup/StartupTexts.h"

#include <SQLiteCpp/Database.h>

namespace foliot {
namespace {
constexpr const char* kReady = " Ready.";
// As long as the window's connection waits out another FOLIOT's write.
constexpr int kWindowWaitMs = 5000;
}  // namespace

SearchCatchUp::SearchCatchUp(Workspace& ws, Post post)
    : ws_(ws), post_(std::move(post)), catchUp_([this](std::int64_t done, std::int64_t total, bool finished) {
        // On the catch-up's thread: the window's thread takes it from here.
        const std::uint64_t ticket = ticket_.load();
        post_([this, ticket, done, total, finished] { shown(ticket, done, total, finished); });
      }) {}

std::string SearchCatchUp::progressText(std::int64_t done, std::int64_t total) {
  return std::string(texts::kPreparingSearch) + " " + std::to_string(done) + " of " + std::to_string(total);
}

void SearchCatchUp::start() {
  if (!ws_.catalogue) return;
  running_ = true;
  letGoFirst(ws_.catalogue->db().getHandle(), kWindowWaitMs);
  catchUp_.start(ws_.catalogue->path());
}

void SearchCatchUp::stop() {
  catchUp_.stopAndWait();
  // What it told before it let go is dropped on its way.
  ++ticket_;
  running_ = false;
}

void SearchCatchUp::shown(std::uint64_t ticket, std::int64_t done, std::int64_t total, bool finished) {
  if (ticket != ticket_.load()) return;
  if (!finished) {
    // Over its own text or an idle line only: another's status (a keyword refresh's) stays up.
    if (ws_.texts.status == said_ || ws_.texts.status == kReady || ws_.texts.status.empty()) {
      said_ = progressText(done, total);
      ws_.setStatus(said_);
    }
    return;
  }
  running_ = false;
  // Another status put up meanwhile (a keyword refresh's, a search's) stays.
  if (!said_.empty() && ws_.texts.status == said_) ws_.setStatus(kReady);
  said_.clear();
}

}  // namespace foliot
