#pragma once
// The fetches the File menu starts, with their dialog and progress window: the marked files,
// and a listing by its address (whose import MainSession runs).

#include "core/fetch/ListingDownload.h"
#include "core/fetch/Transfer.h"

#include <QWidget>

#include <functional>

#include <string>
#include <vector>

namespace foliot {
struct Workspace;
class Messages;
class FetchQuestions;
}  // namespace foliot

namespace foliot::gui {

struct FetchPorts {
  Workspace& ws;
  Messages& messages;
  FetchQuestions& questions;
  FetchOptions options;
  // The user closed the main window meanwhile: the fetch stops as by its Abort.
  std::function<bool()> stop;
};

// Asks which files go where, fetches them, and says what failed; the lists show the cleared
// marks afterwards. The windows take no input meanwhile.
void retrieveMarkedFiles(FetchPorts& ports, const std::vector<QWidget*>& windows);

// Fetches the listing at the address into folder; a failure has been said when no file came.
ListingDownload fetchListing(FetchPorts& ports, const std::string& address, const std::filesystem::path& folder,
                             const std::vector<QWidget*>& windows);

}  // namespace foliot::gui
