#pragma once
// The import of a listing other than the star index, and of a whole mirror or CD folder:
// where it goes is asked when the listing and its folders do not say, before anything is
// written; then it is one import, in one transaction, like a star index.

#include "core/listings/ListingPlan.h"
#include "core/startup/Startup.h"

#include <string>

namespace foliot {

bool isFolder(const std::string& path);

ImportRun importListingFile(Workspace& workspace, const std::string& file, const ListingPlan& plan,
                            StartupPorts& ports);

ImportRun importFolder(Workspace& workspace, const std::string& folder, StartupPorts& ports);

}  // namespace foliot
