#pragma once
// What the tests share: a temporary folder per test, files written into it, a fresh catalogue,
// and recording stand-ins for the ports a person would answer.

#include "core/ports/EditorLauncher.h"
#include "core/ports/StartupWindow.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace foliot::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> folderEntries(const std::filesystem::path& folder);

// While it lives, no file of this process grows past the given bytes: a write past it fails
// with EFBIG, as on a full disk, instead of ending the process with SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  std::uint64_t previous_;
  void (*previousHandler_)(int);
};

// A prepared catalogue at path, as foliot-mkcatalogue writes it.
void makeCatalogue(const std::string& path);

// The first column of the first row, as text ("" for no row or no value).
std::string queryText(SQLite::Database& db, const std::string& sql);
std::int64_t queryInt(SQLite::Database& db, const std::string& sql);
// Every row, its columns joined with '|', rows in order.
std::vector<std::string> queryRows(SQLite::Database& db, const std::string& sql);

// The fixtures folder and the real archive listings (which may be absent).
std::string fixture(const std::string& name);
std::optional<std::filesystem::path> realListings();

// Records what the import tells the progress window; can press Abort after a number of yields.
class RecordingWindow : public StartupWindow {
 public:
  void setStatus(const std::string& text) override { statuses.push_back(text); }
  void setCounter(ImportCounter counter, std::int64_t value) override { counters[static_cast<int>(counter)] = value; }
  void showWindow() override { ++shown; }
  void yieldToWindowSystem() override;
  void showMainFlagRead() override { ++showMainReads; }

  std::vector<std::string> statuses;
  std::int64_t counters[4] = {0, 0, 0, 0};
  int shown = 0;
  int showMainReads = 0;
  int yields = 0;
  int abortAfterYields = -1;  // -1: never
  int* abortFlag = nullptr;
};

class RecordingLauncher : public EditorLauncher {
 public:
  struct Start {
    std::string program;
    std::vector<std::string> arguments;
    std::string file;
  };
  std::optional<std::string> start(const std::string& program, const std::vector<std::string>& arguments,
                                   const std::string& file) override {
    starts.push_back({program, arguments, file});
    return failWith;
  }
  std::vector<Start> starts;
  std::optional<std::string> failWith;
};

}  // namespace foliot::test
