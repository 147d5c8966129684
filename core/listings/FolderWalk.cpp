/*
 * Turns a folder on disk into a WalkedTree, one entry for each directory that could be read.
 * walkFolder settles which folder is the root and what catalogue path it stands for, then a Walk
 * goes down from there with its own stack. For each directory a recognised listing is preferred,
 * and the real files are described only when none is found; subdirectories are followed either
 * way. Counters, the title and skip reasons gather in the one tree that Walk refers to, so the
 * visiting order decides which title and which reasons are kept.
 */
#include "core/listings/FolderWalk.h"

#include "core/listings/ListingPlan.h"
#include "core/listings/ListingRecognition.h"
#include "core/listings/MirrorLayout.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

namespace foliot {
namespace fs = std::filesystem;
namespace {

// Caps the reasons kept as text; skippedFolders goes on counting past it.
constexpr std::size_t kReasonsKept = 5;

// Folds A to Z only, whatever the locale; other bytes must match exactly.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Serves one walk: seen_ is not cleared, so a second run would skip what the first one met.
class Walk {
 public:
  explicit Walk(WalkedTree& tree) : tree_(tree) {}

  void run(const fs::path& root, const std::string& top) {
    std::vector<std::pair<fs::path, std::string>> pending{{root, top}};
    while (!pending.empty()) {
      // Moved out before the pop, which destroys the element on the stack.
      auto [folder, path] = std::move(pending.back());
      pending.pop_back();
      std::vector<std::pair<fs::path, std::string>> below = visit(folder, path);
      // Reversed onto the stack, so that folders are visited in name order.
      for (auto it = below.rbegin(); it != below.rend(); ++it) pending.push_back(std::move(*it));
    }
  }

 private:
  void skip(const fs::path& folder, const std::string& reason) {
    ++tree_.skippedFolders;
    if (tree_.skipReasons.size() < kReasonsKept) tree_.skipReasons.push_back(folder.string() + ": " + reason);
  }

  // The folder's entry in the tree; returns its subfolders, in name order.
  std::vector<std::pair<fs::path, std::string>> visit(const fs::path& folder, const std::string& path) {
    struct stat status {};
    // stat follows links, so a linked directory shows the device and inode of its target and is
    // caught by seen_ below.
    if (::stat(folder.c_str(), &status) != 0) {
      skip(folder, "it cannot be read");
      return {};
    }
    // A symbolic link back up the tree would be walked for ever.
    if (!seen_.insert({status.st_dev, status.st_ino}).second) {
      skip(folder, "it was met already, through a link");
      return {};
    }
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      entries.push_back(*it);
    // A failure part way drops the whole folder, including the entries already collected, rather
    // than recording half of it.
    if (error) {
      skip(folder, error.message());
      return {};
    }
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
      return a.path().filename() < b.path().filename();
    });

    WalkedFolder walked;
    walked.folder = folder.string();
    walked.path = path;
    walked.stamp = modificationStamp(walked.folder);
    // Must come before the loop below, which gathers real files only if no listing was set. It
    // also replaces the folder's stamp with the listing's own.
    findListing(entries, walked);
    std::vector<std::pair<fs::path, std::string>> below;
    for (const fs::directory_entry& entry : entries) {
      std::error_code kind;
      const std::string name = entry.path().filename().string();
      if (entry.is_directory(kind)) {
        // The root's "/" is dropped before joining: "/" and "pub" give "/pub", then "/pub" and
        // "games" give "/pub/games".
        below.emplace_back(entry.path(), (path == "/" ? "" : path) + "/" + name);
      } else if (!walked.listing && entry.is_regular_file(kind)) {
        walked.files.push_back(realFile(entry, name));
      }
    }
    // Counted before walked is moved into the tree, since it is read here.
    tree_.files += walked.listing ? walked.scan.files : static_cast<std::int64_t>(walked.files.size());
    tree_.folders.push_back(std::move(walked));
    return below;
  }

  void findListing(const std::vector<fs::directory_entry>& entries, WalkedFolder& walked) {
    // Names form the outer loop, so preference outranks the order of entries. A candidate that is
    // not recognised as a listing is passed over and the search goes on.
    for (const char* wanted : kListingNames) {
      for (const fs::directory_entry& entry : entries) {
        std::error_code kind;
        if (!sameNameIgnoringCase(entry.path().filename().string(), wanted) || !entry.is_regular_file(kind)) continue;
        const std::string file = entry.path().string();
        auto scan = recogniseListing(file, modificationDay(file));
        if (!scan) continue;
        if (!tree_.title && scan->title) tree_.title = scan->title;
        // Read while scan still holds its contents; it is moved away a few lines down.
        tree_.skippedLines += scan->skippedLines();
        walked.listing = file;
        walked.stamp = modificationStamp(file);
        walked.scan = std::move(*scan);
        return;
      }
    }
  }

  static FileLine realFile(const fs::directory_entry& entry, const std::string& name) {
    FileLine file;
    file.name = name;
    file.listsDescription = false;
    std::error_code error;
    const auto size = entry.file_size(error);
    // A size that cannot be had is left unset, and the file is still listed.
    if (!error) file.size = static_cast<std::int64_t>(size);
    const std::string day = modificationDay(entry.path().string());
    if (!day.empty()) file.date = day;
    return file;
  }

  WalkedTree& tree_;
  std::set<std::pair<dev_t, ino_t>> seen_;
};

// A folder that holds nothing but one folder named like a host is what wget -m writes: the
// host's folder is the tree.
fs::path hostFolderInside(const fs::path& root) {
  std::error_code error;
  std::vector<fs::path> folders;
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind;
    // A single entry that is not a directory is enough to keep the root as chosen.
    if (!it->is_directory(kind)) return root;
    folders.push_back(it->path());
  }
  if (folders.size() == 1 && isHostName(folders.front().filename().string())) return folders.front();
  return root;
}

}  // namespace

WalkedTree walkFolder(const std::string& rootFolder) {
  WalkedTree tree;
  std::error_code error;
  fs::path root = fs::absolute(rootFolder, error).lexically_normal();
  // A trailing slash leaves an empty last component, which would give an empty folderName. The
  // file system root itself has no relative path and is left alone.
  if (root.has_relative_path() && root.filename().empty()) root = root.parent_path();
  root = hostFolderInside(root);
  tree.folderName = root.filename().string();
  // Asked after hostFolderInside, so that the place is worked out from the host's folder. Without
  // a mirror layout, host stays empty and top stays "/".
  if (const auto mirror = mirrorPlace(root.string())) {
    tree.host = mirror->host;
    tree.top = mirror->path;
  }
  Walk(tree).run(root, tree.top);
  return tree;
}

}  // namespace foliot
