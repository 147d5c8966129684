/*
 * Carries the marked files of the catalogue through a fetch and words the result.
 * retrieveMarkedFiles reads the files, lets planRetrieval turn them into requests, runs the queue
 * and then clears the marks of those that arrived. A file's position ties the steps together:
 * requests, keys and shown addresses share one order, which is also the index the queue reports.
 * Files refused in planning never reach the queue, but count in the total and among the failures.
 */
#include "core/fetch/Retrieval.h"

#include "core/fetch/FetchQueue.h"
#include "core/fetch/MarkedFiles.h"
#include "core/fetch/MirrorPath.h"
#include "core/fetch/RemoteAddress.h"
#include "core/import/ImportTexts.h"

namespace foliot {
namespace {

// A summary that names every failure of a thousand would not fit a message box.
constexpr std::size_t kFailuresNamed = 20;

std::string joinedPath(const std::vector<std::string>& directories, const std::string& name) {
  std::string path;
  for (const std::string& directory : directories) path += "/" + directory;
  return path + "/" + name;
}

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

RetrievalPlan planRetrieval(const std::vector<MarkedFile>& files, const std::filesystem::path& folder) {
  RetrievalPlan plan;
  for (const MarkedFile& file : files) {
    const std::string shown = file.host + joinedPath(file.directories, file.name);
    // A site without a mirror is reached by anonymous FTP under its own host name; either way the
    // local path below uses file.host, so changing the mirror does not move the files.
    const std::string base = file.mirror.empty() ? "ftp://" + file.host : file.mirror;
    const ParsedAddress address = fileAddress(base, file.directories, file.name);
    if (!address.address) {
      plan.refusals.push_back(shown + ": " + address.refusal);
      continue;
    }
    const auto target = mirrorPath(folder, file.host, file.directories, file.name);
    if (!target) {
      plan.refusals.push_back(shown + ": its name or path would lead out of the folder");
      continue;
    }
    TransferRequest request;
    request.address = addressText(*address.address);
    // The port is part of the host key, so two ports of one machine count as different hosts.
    request.host = address.address->host + ":" + address.address->port;
    request.target = *target;
    request.size = file.size;
    request.name = file.name;
    plan.requests.push_back(std::move(request));
    // Pushed together with the request and only after both refusals, so keys[i] belongs to
    // requests[i].
    plan.keys.push_back(file.file);
  }
  return plan;
}

RetrievalReport retrieveMarkedFiles(SQLite::Database& db, const std::filesystem::path& folder, std::optional<Key> site,
                                    const FetchOptions& options,
                                    const std::function<void(const FetchProgress&)>& progress,
                                    const std::function<bool()>& aborted) {
  const std::vector<MarkedFile> files = readMarkedFiles(db, site);
  RetrievalPlan plan = planRetrieval(files, folder);
  RetrievalReport report;
  report.total = files.size();
  report.failures = plan.refusals;
  FetchQueue queue(options);
  std::vector<std::string> shown;
  for (TransferRequest& request : plan.requests) {
    // The address is copied before the request is moved into the queue; the callback needs it to
    // name a failure.
    shown.push_back(request.address);
    queue.add(std::move(request));
  }
  std::vector<Key> retrieved;
  queue.run(progress, aborted, [&](std::size_t index, const TransferResult& result) {
    switch (result.outcome) {
      // Fetched and Skipped leave the switch and reach the push_back below, since in both cases
      // the file is there. Aborted and Failed return first, so their keys are not recorded and the
      // marks remain for another run.
      case TransferOutcome::Fetched: ++report.fetched; break;
      case TransferOutcome::Skipped: ++report.skipped; break;
      case TransferOutcome::Aborted: ++report.aborted; return;
      case TransferOutcome::Failed: report.failures.push_back(shown[index] + ": " + result.reason); return;
    }
    retrieved.push_back(plan.keys[index]);
  });
  // Written whether or not the run was aborted: what arrived is kept.
  recordRetrieved(db, retrieved, retrievedNow());
  return report;
}

std::string retrievalSummary(const RetrievalReport& report) {
  if (report.failures.empty()) return {};
  std::string text = std::to_string(report.failures.size()) + " of " + plural(report.total, "file", "files") +
                     " could not be fetched:";
  // Of 25 failures the first 20 are named, followed by "and 5 more."; with exactly 20 that closing
  // line is left out.
  for (std::size_t i = 0; i < report.failures.size() && i < kFailuresNamed; ++i) {
    text += texts::kLineBreak;
    text += report.failures[i];
  }
  if (report.failures.size() > kFailuresNamed) {
    text += texts::kLineBreak;
    text += "and " + std::to_string(report.failures.size() - kFailuresNamed) + " more.";
  }
  text += texts::kLineBreak;
  text += "They stay marked for retrieval.";
  return text;
}

std::string retrievalOutcome(const RetrievalReport& report, const std::filesystem::path& folder) {
  // Skipped files count as retrieved here. With 3 fetched, 1 skipped, 1 aborted and 1 failed, the
  // text reads " 4 files of 6 retrieved into FOLDER (1 already there); aborted, 1 left for the
  // next run; 1 failed."
  std::string text = " " + plural(report.fetched + report.skipped, "file", "files") + " of " +
                     std::to_string(report.total) + " retrieved into " + folder.string();
  if (report.skipped > 0) text += " (" + std::to_string(report.skipped) + " already there)";
  if (report.aborted > 0) text += "; aborted, " + std::to_string(report.aborted) + " left for the next run";
  if (!report.failures.empty()) text += "; " + std::to_string(report.failures.size()) + " failed";
  return text + ".";
}

}  // namespace foliot
