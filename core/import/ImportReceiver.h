#pragma once
// Where the index parser hands what it reads: the reconciler stores it, a test records it.

#include "core/import/FileLine.h"

#include <string>

namespace foliot {

class ImportReceiver {
 public:
  virtual ~ImportReceiver() = default;
  virtual void addSite(const std::string& hostName, const std::string& address) = 0;
  // false: the user declined to load this listing again; the import stops.
  virtual bool addDirectoryPath(const std::string& path, const std::string& title, const std::string& lastUpdated) = 0;
  virtual void addFile(const FileLine& file) = 0;
};

}  // namespace foliot
