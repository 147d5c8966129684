/*
 * Fetches one listing into a given folder and derives from its address the site and directory it
 * belongs to. downloadListing parses the address, runs a FetchQueue with a single request on the
 * calling thread and turns the outcome into a file path, an abort flag or a failure text. When the
 * folder is a DownloadFolder, that path is good only while the object lives.
 */
#include "core/fetch/ListingDownload.h"

#include "core/fetch/FetchQueue.h"
#include "core/fetch/MirrorPath.h"
#include "core/fetch/RemoteAddress.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace foliot {

DownloadFolder::DownloadFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "foliot-listing-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs a writable buffer, and path_ can take the
  // name only afterwards.
  if (!mkdtemp(pattern.data())) {
    throw std::system_error(errno, std::generic_category(), "A folder for the listing could not be made");
  }
  path_ = pattern;
}

DownloadFolder::~DownloadFolder() {
  std::error_code ignored;
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::filesystem::remove_all(path_, ignored);
}

std::optional<ListingOrigin> originOf(const std::string& address, std::string* refusal) {
  const ParsedAddress parsed = parseRemoteAddress(address);
  if (!parsed.address) {
    if (refusal) *refusal = parsed.refusal;
    return std::nullopt;
  }
  ListingOrigin origin;
  origin.site = parsed.address->host;
  for (const std::string& segment : directorySegments(*parsed.address)) origin.top += "/" + segment;
  if (origin.top.empty()) origin.top = "/";
  return origin;
}

ListingDownload downloadListing(const std::string& address, const std::filesystem::path& folder,
                                const FetchOptions& options, const std::function<void(const FetchProgress&)>& progress,
                                const std::function<bool()>& aborted) {
  ListingDownload download;
  const ParsedAddress parsed = parseRemoteAddress(address);
  if (!parsed.address) {
    download.failure = parsed.refusal;
    return download;
  }
  download.origin = *originOf(address);
  // A directory page has no name of its own; a name that is no safe file name is not used.
  const std::string last = lastSegment(*parsed.address);
  // A last segment "a%2Fb" decodes to "a/b", which safeSegment refuses, so the file is called
  // "listing".
  const std::string name = safeSegment(last.empty() ? "index.html" : last).value_or("listing");
  TransferRequest request;
  request.address = addressText(*parsed.address);
  request.host = parsed.address->host;
  request.target = folder / name;
  request.name = name;
  FetchQueue queue(options);
  queue.add(request);
  queue.run(progress, aborted);
  const TransferResult& result = queue.results().front();
  switch (result.outcome) {
    case TransferOutcome::Fetched:
    case TransferOutcome::Skipped: download.file = request.target; break;
    case TransferOutcome::Aborted: download.aborted = true; break;
    case TransferOutcome::Failed: download.failure = result.reason; break;
  }
  return download;
}

}  // namespace foliot
