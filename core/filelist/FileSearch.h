#pragma once
// The search over every file of the catalogue, shown in the file list: typing a term lists the
// files whose name, description, local description or notes hold it.

#include <string>

namespace foliot {

struct Workspace;

// Lists the matches of term in the order of the file list mode; the empty term ends the search
// and lists what the mode lists. The first screen comes at once; finishSearch() reads the rest.
void searchFiles(Workspace& ws, const std::string& term);
// Reads every match of the current search (after its first screen has been shown).
void finishSearch(Workspace& ws);

bool searching(const Workspace& ws);

}  // namespace foliot
