#pragma once
// The keyword index: entries (words), and the links from each word to the files whose name,
// description, local description or notes contain it, letter case ignored.

#include <string>
#include <string_view>

namespace foliot {

struct Workspace;
class WorkProgress;

// The entries in word order, the first one selected; the word field and the matches show only
// while there is an entry.
void loadKeywordList(Workspace& ws);
// The files linked to the selected entry.
void loadMatches(Workspace& ws);

// Rebuilds the links of the selected entry, in one transaction.
void refreshKeyword(Workspace& ws, WorkProgress& progress);
// Rebuilds every link in one pass over the files, in one transaction; links of entries and
// files that no longer exist go.
void refreshAllKeywords(Workspace& ws, WorkProgress& progress);

// An entry without a word, selected.
void newKeywordEntry(Workspace& ws);
// Writes the selected entry's typed word; the list is sorted again with the entry still selected.
void saveKeywordWord(Workspace& ws);
// Removes the selected entry and its links.
void deleteKeywordEntry(Workspace& ws);
// Marks the selected match's file for retrieval.
void markMatch(Workspace& ws);
// Takes the directory list, the file list and the Site page to the selected match's file.
void goToMatch(Workspace& ws);

// The matching rule, for one word and one file's four columns.
bool wordOccursIn(std::string_view word, std::string_view name, std::string_view dsc, std::string_view userdsc,
                  std::string_view notes);

}  // namespace foliot
