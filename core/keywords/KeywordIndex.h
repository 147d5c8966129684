#pragma once
// The keyword index: entries (words), and the links from each word to the files whose name,
// description, local description or notes contain it, letter case ignored.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace SQLite {
class Database;
}

namespace foliot {

struct CatalogueHandle;
struct DataSources;
struct WindowTexts;
struct Workspace;
class WorkProgress;

// A keyword is a word or a short phrase; a longer text would only make the refresh slow and
// large, never find a file.
inline constexpr std::size_t kMostKeywordCharacters = 1000;
// Why a word cannot be a keyword (it is too long), or nothing when it can.
std::optional<std::string> keywordRefusal(std::string_view word);

// The entries in word order, the first one selected; the word field and the matches show only
// while there is an entry.
void loadKeywordList(DataSources& data, WindowTexts& window);
// The files linked to the selected entry.
void loadMatches(DataSources& data);

// Rebuilds the links of the selected entry, in one transaction.
// Both refreshes leave out a word too long to be a keyword (one an older catalogue may hold),
// and return what to tell the user about it.
std::optional<std::string> refreshKeyword(Workspace& ws, WorkProgress& progress);
// Rebuilds every link in one pass over the files, in one transaction; links of entries and
// files that no longer exist go.
std::optional<std::string> refreshAllKeywords(Workspace& ws, WorkProgress& progress);

// An entry without a word, selected.
void newKeywordEntry(SQLite::Database& db, DataSources& data, WindowTexts& window);
// Writes the selected entry's typed word; the list is sorted again with the entry still selected.
// A word too long to be a keyword is not written (the entry keeps its word): the reason is
// returned instead.
std::optional<std::string> saveKeywordWord(DataSources& data, WindowTexts& window);
// Removes the selected entry and its links.
void deleteKeywordEntry(SQLite::Database& db, DataSources& data, WindowTexts& window);
// Marks the selected match's file for retrieval.
void markMatch(const CatalogueHandle& handle, DataSources& data, WindowTexts& window);
// Takes the directory list, the file list and the Site page to the selected match's file.
void goToMatch(Workspace& ws);

// The matching rule, for one word and one file's four columns.
bool wordOccursIn(std::string_view word, std::string_view name, std::string_view dsc, std::string_view userdsc,
                  std::string_view notes);

}  // namespace foliot
