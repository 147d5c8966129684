/*
 * Answers what an import would ask its user from values given beforehand, and records in the
 * caller's ImportNotes why a file was not taken. The answers and notes are held by reference and
 * must outlive these objects. CliProgress keeps the counters from begin to end; each yield passes
 * an interrupt on and may redraw the bar from them.
 */
#include "cli/ImportPorts.h"

#include "cli/Commands.h"
#include "core/import/ImportState.h"
#include "core/import/ImportTexts.h"
#include "core/startup/StartupTexts.h"

#include <cstdio>

namespace foliot::cli {

volatile std::sig_atomic_t interrupted = 0;

void CliMessages::show(const Message& message) {
  // Recognised by comparing the whole text, so a reworded copy would be printed but leave the note
  // unset.
  if (message.text == texts::notText()) notes_.notAListing = true;
  say(message.text);
}

bool CliMessages::ask(const Message& question) {
  if (question.text == texts::kAlreadyLoaded) {
    if (!answers_.again) notes_.declinedAgain = true;
    return answers_.again;
  }
  // No other question has an answer on the command line: the careful one is No.
  say(question.text + " (answered No)");
  return false;
}

std::optional<std::string> CliEditor::start(const std::string&, const std::vector<std::string>&, const std::string&) {
  notes_.notAListing = true;
  return std::nullopt;
}

ListingAnswer CliListingQuestion::ask(const ListingQuestionText& question) {
  ListingAnswer answer;
  answer.site = question.siteKnown ? question.site : answers_.site.value_or("");
  answer.top = question.topKnown ? question.top : answers_.path.value_or("");
  if (!question.siteKnown && !answers_.site) notes_.missing = "--site HOST";
  if (!question.topKnown && !answers_.path) {
    notes_.missing += std::string(notes_.missing.empty() ? "" : " and ") + "--path /DIR";
  }
  // The choice rests on the notes, not on this call alone: a text left in missing from an earlier
  // file would cancel this one too, so it has to be cleared in between.
  answer.choice = notes_.missing.empty() ? ListingChoice::Import : ListingChoice::Cancel;
  return answer;
}

void CliProgress::begin(const std::string& file, std::int64_t estimatedLines) {
  file_ = file;
  estimated_ = estimatedLines;
  for (auto& c : counters_) c = 0;
  drawn_ = false;
}

void CliProgress::end() {
  if (drawn_) std::fputs("\r\033[K", stderr);
  drawn_ = false;
}

void CliProgress::setStatus(const std::string&) {}

void CliProgress::setCounter(ImportCounter counter, std::int64_t value) {
  counters_[static_cast<int>(counter)] = value;
}

void CliProgress::yieldToWindowSystem() {
  // Comes before the terminal test, so an interrupt also reaches the import when no bar is shown.
  if (interrupted) flags_.abort = 1;
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  draw();
}

void CliProgress::draw() {
  constexpr int kWidth = 30;
  const std::int64_t files =
      counters_[static_cast<int>(ImportCounter::FilesAdded)] + counters_[static_cast<int>(ImportCounter::FilesUpdated)];
  // The lines are guessed from the file's size: the bar stops short of full until the end.
  const double share =
      estimated_ > 0 ? std::min(0.99, static_cast<double>(files) / static_cast<double>(estimated_)) : 0;
  // The cast drops the fraction: 50 files of 200 estimated give 0.25 * 30 = 7.5, so 7 marks. The
  // cap of 0.99 gives 29 and keeps kWidth - filled from going negative, which would turn into a
  // huge size.
  const int filled = static_cast<int>(share * kWidth);
  std::string bar = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                    std::string(static_cast<std::size_t>(kWidth - filled), ' ') + "] ";
  std::fprintf(stderr, "%s%lld directories, %lld files added, %lld updated\033[K", bar.c_str(),
               static_cast<long long>(counters_[static_cast<int>(ImportCounter::DirectoriesAdded)]),
               static_cast<long long>(counters_[static_cast<int>(ImportCounter::FilesAdded)]),
               static_cast<long long>(counters_[static_cast<int>(ImportCounter::FilesUpdated)]));
  drawn_ = true;
}

}  // namespace foliot::cli
