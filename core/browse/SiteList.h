#pragma once
// The site list: every site of the catalogue, placed on the current site when it is loaded.

#include <string>

namespace foliot {

struct Workspace;
class Messages;

// What the site list says when the catalogue holds no site: how to load a first index.
std::string emptySiteListText();

// Loads the site list and its caption. false when the catalogue has no site: the first-run
// message has been shown and the program must end.
bool loadSiteList(Workspace& ws, Messages& messages);

// Loads the site list if it was not loaded yet (its caption is read by the navigation).
void ensureSiteListLoaded(Workspace& ws);

}  // namespace foliot
