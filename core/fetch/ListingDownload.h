#pragma once
// A listing fetched from its address for an import: into a folder of its own that is removed
// afterwards, as NAME.part until it is whole. The address says where the listing goes when the
// listing itself does not: its host is the site and its path the directory.

#include "core/fetch/Transfer.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace foliot {

// Where an import of a fetched listing goes when the listing does not say.
struct ListingOrigin {
  std::string site;
  std::string top;  // "/..."
};

// A folder under the system's temporary folder, removed with everything in it at the end.
class DownloadFolder {
 public:
  DownloadFolder();
  ~DownloadFolder();
  DownloadFolder(const DownloadFolder&) = delete;
  DownloadFolder& operator=(const DownloadFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct ListingDownload {
  std::optional<std::filesystem::path> file;  // the whole listing, when it came
  ListingOrigin origin;
  bool aborted = false;
  std::string failure;  // why it did not come
};

// The origin an address gives, or none when it cannot be fetched (refusal says why).
std::optional<ListingOrigin> originOf(const std::string& address, std::string* refusal = nullptr);

ListingDownload downloadListing(const std::string& address, const std::filesystem::path& folder,
                                const FetchOptions& options, const std::function<void(const FetchProgress&)>& progress,
                                const std::function<bool()>& aborted);

}  // namespace foliot
