#pragma once
// Fetches files with libcurl's multi interface on the calling thread: a few transfers at once,
// at most a few per host, each written to NAME.part and renamed to NAME only when complete. A
// partial file of an earlier run is resumed; a file already there with its listed size (or
// there at all, when no size is listed) is skipped. Only ftp, http and https are spoken, and
// redirects go to http or https only.

#include "core/fetch/Transfer.h"

#include <functional>
#include <memory>
#include <vector>

namespace foliot {

class FetchQueue {
 public:
  explicit FetchQueue(FetchOptions options = {});
  ~FetchQueue();
  FetchQueue(const FetchQueue&) = delete;
  FetchQueue& operator=(const FetchQueue&) = delete;

  void add(TransferRequest request);

  // Runs until every file has ended or aborted() says stop; what is on its way then is left as
  // NAME.part. progress is called between rounds, finished as each file ends (by its index in
  // the order of add).
  void run(const std::function<void(const FetchProgress&)>& progress, const std::function<bool()>& aborted,
           const std::function<void(std::size_t, const TransferResult&)>& finished = {});

  const std::vector<TransferResult>& results() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace foliot
