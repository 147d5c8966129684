/*
 * Takes a search through two lists, the first screen and then all matches: search() prepares their
 * sources, read() starts the reader on them, and results are posted to arrived(), which shows
 * them, reads again or falls back to searchFiles() and finishSearch(). Starting or cancelling a
 * reading takes a new ticket, so results of an older one are dropped.
 */
#include "core/filelist/BackgroundSearch.h"

#include "core/Workspace.h"
#include "core/filelist/FileSearch.h"
#include "core/search/IndexCatchUp.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace foliot {

BackgroundSearch::BackgroundSearch(Workspace& ws, Post post) : ws_(ws), post_(std::move(post)) {}

BackgroundSearch::Version BackgroundSearch::version() const {
  SQLite::Database& db = ws_.catalogue->db();
  return {sqlite3_total_changes64(db.getHandle()), db.execAndGet("PRAGMA data_version").getInt64(), catchUpCommits()};
}

void BackgroundSearch::cancel() {
  ++ticket_;
  reader_.cancel();
  waiting_ = false;
  reading_ = false;
}

void BackgroundSearch::search(const std::string& term) {
  cancel();
  // Autocommit is off inside a transaction, whose uncommitted rows another connection could not
  // see.
  const bool elsewhere = !term.empty() && ws_.catalogue && sqlite3_get_autocommit(ws_.catalogue->db().getHandle()) != 0;
  if (!elsewhere) {
    searchFiles(ws_, term);
    finishSearch(ws_.data, ws_.window(), ws_.fileListMode, ws_.db());
    return;
  }
  term_ = term;
  sources_ = searchSources(term, ws_.fileListMode, ws_.db());
  waiting_ = true;
  reading_ = true;
  read(0);
}

void BackgroundSearch::read(std::size_t firstPart) {
  // Taken before the reader starts, so that a change during the reading shows up as a difference
  // in arrived().
  version_ = version();
  shownQuery_ = ws_.data.filesList.recordSource().keysQuery;
  const std::uint64_t ticket = ++ticket_;
  reader_.start(ws_.catalogue->path(), {sources_.begin() + static_cast<std::ptrdiff_t>(firstPart), sources_.end()},
                [this, ticket, firstPart](std::size_t part, std::optional<std::vector<Key>> keys) {
                  // The reader counts from the first source it was given: after read(1) its part 0
                  // is sources_[1], and 1 + 0 gives that index.
                  post_([this, ticket, part = firstPart + part, keys = std::move(keys)]() mutable {
                    arrived(ticket, part, std::move(keys));
                  });
                });
}

void BackgroundSearch::arrived(std::uint64_t ticket, std::size_t part, std::optional<std::vector<Key>> keys) {
  if (ticket != ticket_ || !ws_.catalogue) return;
  // Something else took the list over meanwhile (a change of directory or order ends a search).
  if (ws_.data.filesList.recordSource().keysQuery != shownQuery_) {
    cancel();
    ws_.textsChanged();
    return;
  }
  if (!keys || sqlite3_get_autocommit(ws_.catalogue->db().getHandle()) == 0) {
    // Read on the window's thread then, which says what went wrong the way any reading does.
    cancel();
    searchFiles(ws_, term_);
    finishSearch(ws_.data, ws_.window(), ws_.fileListMode, ws_.db());
    return;
  }
  if (!version().sameFiles(version_)) {
    // The catalogue changed since the reading began: what it found may be out of date.
    read(part);
    return;
  }
  const bool complete = part + 1 == sources_.size();
  showSearchMatches(ws_.data, ws_.window(), term_, sources_[part], std::move(*keys), complete);
  // Showing the matches has itself changed the list's query; without this the next part would look
  // like a takeover and end the search.
  shownQuery_ = ws_.data.filesList.recordSource().keysQuery;
  waiting_ = false;
  if (complete) reading_ = false;
}

}  // namespace foliot
