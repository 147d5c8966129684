#pragma once
// The search index's catch-up while the main window is open: started when the window opens and
// after each import, run off the window's thread (IndexCatchUp), its progress in the status line.

#include "core/search/IndexCatchUp.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace foliot {

struct CatalogueHandle;
struct WindowTexts;

class SearchCatchUp {
 public:
  // Runs a call on the window's thread, later; calls still on their way when this ends must be
  // dropped by it.
  using Post = std::function<void(std::function<void()>)>;

  SearchCatchUp(const CatalogueHandle& handle, WindowTexts& window, Post post);

  // Catches up the open catalogue's index; nothing without a catalogue.
  void start();
  // Stops at once and waits for the catch-up to let go of the catalogue, before it closes: the
  // parts already committed stay.
  void stop();
  // Started and not yet said to have ended, on the window's thread.
  bool busy() const { return running_; }

  // The status line while files are indexed.
  static std::string progressText(std::int64_t done, std::int64_t total);

 private:
  void shown(std::uint64_t ticket, std::int64_t done, std::int64_t total, bool finished);

  const CatalogueHandle& handle_;
  WindowTexts& window_;
  Post post_;
  std::atomic<std::uint64_t> ticket_{0};  // of the latest stop; calls from before it are dropped
  bool running_ = false;
  std::string said_;      // the status this last put up, to be cleared only by it
  IndexCatchUp catchUp_;  // last: its thread stops before the rest goes
};

}  // namespace foliot
