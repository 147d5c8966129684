#pragma once
// Where the index parser hands what it reads: the reconciler stores it, a test records it.

#include "core/import/FileLine.h"

#include <optional>
#include <string>

namespace foliot {

class ImportReceiver {
 public:
  virtual ~ImportReceiver() = default;
  virtual void addSite(const std::string& hostName, const std::string& address) = 0;
  // false: the user declined to load this listing again; the import stops.
  virtual bool addDirectoryPath(const std::string& path, const std::string& title, const std::string& lastUpdated) = 0;
  virtual void addFile(const FileLine& file) = 0;

  // For listings other than the star index. A listing without a title of its own leaves the
  // directory's description as it is (none); a directory named a second time in one import
  // is entered again without marking its files deleted once more.
  virtual bool addListedDirectory(const std::string& path, const std::optional<std::string>& title,
                                  const std::string& lastUpdated) {
    return addDirectoryPath(path, title.value_or(""), lastUpdated);
  }
  // A directory the listing shows as an entry: it is made to exist; its files are not touched.
  virtual void addDirectoryOnly(const std::string& path) { (void)path; }
};

}  // namespace foliot
