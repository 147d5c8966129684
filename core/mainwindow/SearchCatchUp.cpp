#include "core/mainwindow/SearchCatchUp.h"

#include "core/WindowTexts.h"
#include "core/catalogue/CatalogueHandle.h"
#include "core/startup/StartupTexts.h"

#include <SQLiteCpp/Database.h>

namespace foliot {
namespace {
constexpr const char* kReady = " Ready.";
// As long as the window's connection waits out another FOLIOT's write.
constexpr int kWindowWaitMs = 5000;
}  // namespace

SearchCatchUp::SearchCatchUp(const CatalogueHandle& handle, WindowTexts& window, Post post)
    : handle_(handle),
      window_(window),
      post_(std::move(post)),
      catchUp_([this](std::int64_t done, std::int64_t total, bool finished) {
        // On the catch-up's thread: the window's thread takes it from here.
        const std::uint64_t ticket = ticket_.load();
        post_([this, ticket, done, total, finished] { shown(ticket, done, total, finished); });
      }) {}

std::string SearchCatchUp::progressText(std::int64_t done, std::int64_t total) {
  return std::string(texts::kPreparingSearch) + " " + std::to_string(done) + " of " + std::to_string(total);
}

void SearchCatchUp::start() {
  if (!handle_.catalogue) return;
  running_ = true;
  letGoFirst(handle_.catalogue->db().getHandle(), kWindowWaitMs);
  catchUp_.start(handle_.catalogue->path());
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
    if (window_.texts.status == said_ || window_.texts.status == kReady || window_.texts.status.empty()) {
      said_ = progressText(done, total);
      window_.setStatus(said_);
    }
    return;
  }
  running_ = false;
  // Another status put up meanwhile (a keyword refresh's, a search's) stays.
  if (!said_.empty() && window_.texts.status == said_) window_.setStatus(kReady);
  said_.clear();
}

}  // namespace foliot
