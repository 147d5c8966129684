/*
 * Downloads a list of files with curl's multi interface, all on the thread that calls run(). Each
 * round of run() starts waiting requests as far as the limits allow, lets curl move data, and
 * settles the transfers that ended. Data goes into a partial file beside the bookkeeping in
 * Active, and only a completed one is renamed to its target, so a later attempt can resume what is
 * left. Requests are added before run(), and their results are read by the same index.
 */
#include "core/fetch/FetchQueue.h"

#include "core/fetch/MirrorPath.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>

namespace foliot {
namespace {

namespace fs = std::filesystem;

// What curl's own tool asks for: with 256 KB a large file came about 10% slower over loopback.
constexpr long kReceiveBuffer = 100 * 1024;
// Bounds one wait for socket activity, so that run() asks aborted() and reports progress even
// while the servers are silent.
constexpr int kPollMs = 100;

// curl_global_init is not thread-safe in every build of curl, so queues made on different threads
// must share a single call.
void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// -1 stands for a file that is missing or cannot be measured, which keeps it apart from an empty
// file.
std::int64_t sizeOf(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

// One running transfer. curl holds raw pointers to this object and to its error buffer, so it
// lives behind a unique_ptr and its address stays the same when ownership moves out of the map.
struct Active {
  std::size_t index = 0;
  CURL* easy = nullptr;
  std::FILE* out = nullptr;
  fs::path part;
  std::int64_t resumeFrom = 0;
  bool writeFailed = false;
  // Points at the queue's total, which counts bytes that arrived and not those a resumed partial
  // file already held.
  std::int64_t* received = nullptr;
  char error[CURL_ERROR_SIZE] = {};
};

// Returning fewer bytes than were offered makes curl end the transfer with an error; writeFailed
// tells complete() that the disk was the cause.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto& a = *static_cast<Active*>(user);
  const size_t bytes = size * count;
  if (std::fwrite(data, 1, bytes, a.out) != bytes) {
    a.writeFailed = true;
    return 0;
  }
  *a.received += static_cast<std::int64_t>(bytes);
  return bytes;
}

}  // namespace

// A request is known by its index throughout: requests and results run in parallel, and waiting
// and active refer to them by that index until end() records the outcome.
struct FetchQueue::State {
  FetchOptions options;
  std::vector<TransferRequest> requests;
  std::vector<TransferResult> results;
  CURLM* multi = nullptr;
  std::map<CURL*, std::unique_ptr<Active>> active;
  std::map<std::string, int> perHost;
  std::deque<std::size_t> waiting;
  std::int64_t received = 0;
  std::size_t done = 0;
  std::size_t failed = 0;
  std::function<void(std::size_t, const TransferResult&)> finished;

  void end(std::size_t index, TransferOutcome outcome, std::string reason = {}) {
    results[index] = {outcome, std::move(reason)};
    ++done;
    if (outcome == TransferOutcome::Failed) ++failed;
    if (finished) finished(index, results[index]);
  }

  // Prepares the file and starts it; false when it ended without a transfer.
  bool start(std::size_t index);
  void complete(CURL* easy, CURLcode code);
  void schedule();
  void abortAll();
};

bool FetchQueue::State::start(std::size_t index) {
  const TransferRequest& request = requests[index];
  const fs::path part = partialPath(request.target);
  const std::int64_t existing = sizeOf(request.target);
  // Without an expected size, an existing target is enough to skip the request. With one, the
  // sizes must match; a target of another size is replaced by the final rename.
  if (existing >= 0 && (!request.size || *request.size == existing)) {
    end(index, TransferOutcome::Skipped);
    return false;
  }
  std::error_code error;
  fs::create_directories(request.target.parent_path(), error);
  if (error) {
    end(index, TransferOutcome::Failed, "its folder could not be made: " + error.message());
    return false;
  }
  // No partial file (-1) becomes a start at 0. For an expected size of 1000, a partial file of 400
  // bytes is resumed at 400, one of 1000 only needs its rename, and one of 1200 is started over,
  // emptied by the "wb" mode.
  std::int64_t resumeFrom = std::max<std::int64_t>(0, sizeOf(part));
  if (request.size && resumeFrom == *request.size) {
    fs::rename(part, request.target, error);
    if (error) {
      end(index, TransferOutcome::Failed, "it could not be renamed: " + error.message());
    } else {
      end(index, TransferOutcome::Fetched);
    }
    return false;
  }
  if (request.size && resumeFrom > *request.size) resumeFrom = 0;
  auto a = std::make_unique<Active>();
  a->index = index;
  a->part = part;
  a->resumeFrom = resumeFrom;
  a->received = &received;
  a->out = std::fopen(part.c_str(), resumeFrom > 0 ? "ab" : "wb");
  if (!a->out) {
    end(index, TransferOutcome::Failed,
        "its partial file could not be written: " + std::error_code(errno, std::generic_category()).message());
    return false;
  }
  CURL* easy = curl_easy_init();
  a->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, request.address.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp,http,https");
  // Narrower than the line above: a request may begin at an ftp address, but no redirect may lead
  // to one.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  // Together with the next line this ends a transfer that stays below one byte per second for
  // stallSeconds. A slow transfer that keeps moving has no overall time limit.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
  curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, options.stallSeconds);
  curl_easy_setopt(easy, CURLOPT_FTPPORT, nullptr);  // passive
  // Without this, the body of an HTTP error page would be written to the partial file and renamed
  // as if it were the file.
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBuffer);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "FOLIOT");
  curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeFrom));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, a.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, a->error);
  curl_multi_add_handle(multi, easy);
  ++perHost[request.host];
  active.emplace(easy, std::move(a));
  return true;
}

void FetchQueue::State::complete(CURL* easy, CURLcode code) {
  auto it = active.find(easy);
  // Leaving active and lowering the host's count frees the slot for schedule(), whichever way the
  // transfer ended.
  std::unique_ptr<Active> a = std::move(it->second);
  active.erase(it);
  curl_multi_remove_handle(multi, easy);
  const TransferRequest& request = requests[a->index];
  --perHost[request.host];
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  // fclose writes out what is still buffered, so a full disk may show only here; a failed close
  // therefore counts as a failed write.
  const bool closed = a->out && std::fclose(a->out) == 0;
  a->out = nullptr;
  const std::string detail = a->error[0] ? a->error : curl_easy_strerror(code);
  curl_easy_cleanup(easy);
  // A range past the end of a file that changed on the server, or a server that sends only
  // whole files: the partial file is dropped and the file fetched from its start.
  const bool cannotResume = (code == CURLE_HTTP_RETURNED_ERROR && status == 416) || code == CURLE_BAD_DOWNLOAD_RESUME ||
                            code == CURLE_RANGE_ERROR;
  if (cannotResume && a->resumeFrom > 0) {
    std::error_code ignored;
    fs::remove(a->part, ignored);
    // Goes to the front, to be retried before the files behind it. With the partial file gone,
    // resumeFrom is 0 next time and this branch is not taken again.
    waiting.push_front(a->index);
    return;
  }
  if (code != CURLE_OK || a->writeFailed || !closed) {
    // An empty partial file is no start to resume from.
    if (sizeOf(a->part) == 0) {
      std::error_code ignored;
      fs::remove(a->part, ignored);
    }
    std::string reason;
    if (a->writeFailed || !closed) {
      reason = "it could not be written to " + a->part.string();
    } else if (code == CURLE_HTTP_RETURNED_ERROR && status > 0) {
      reason = "the server answered " + std::to_string(status);
    } else {
      reason = detail;
    }
    end(a->index, TransferOutcome::Failed, reason);
    return;
  }
  std::error_code error;
  fs::rename(a->part, request.target, error);
  if (error) {
    end(a->index, TransferOutcome::Failed, "it could not be renamed: " + error.message());
  } else {
    end(a->index, TransferOutcome::Fetched);
  }
}

// Passes over requests whose host is at its limit, so that a busy host does not hold up the
// others: with maxPerHost 2 and room for three transfers, waiting A, A, A, B starts two from A and
// the one from B.
void FetchQueue::State::schedule() {
  for (auto it = waiting.begin(); it != waiting.end() && static_cast<int>(active.size()) < options.maxTransfers;) {
    const std::size_t index = *it;
    if (perHost[requests[index].host] >= options.maxPerHost) {
      ++it;
      continue;
    }
    it = waiting.erase(it);
    // A false result needs no handling: end() has recorded the outcome and no slot was taken, so
    // the loop goes on to the next request.
    start(index);
  }
}

// Partial files stay on disk for a later resume. After a run that finished normally both
// containers are empty and this does nothing.
void FetchQueue::State::abortAll() {
  for (auto& [easy, a] : active) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    if (a->out) std::fclose(a->out);
    end(a->index, TransferOutcome::Aborted);
  }
  active.clear();
  for (const std::size_t index : waiting) end(index, TransferOutcome::Aborted);
  waiting.clear();
}

FetchQueue::FetchQueue(FetchOptions options) : state_(std::make_unique<State>()) {
  initialiseCurlOnce();
  state_->options = options;
  state_->multi = curl_multi_init();
}

FetchQueue::~FetchQueue() {
  // The easy handles must be removed from the multi handle before that is cleaned up.
  state_->abortAll();
  curl_multi_cleanup(state_->multi);
}

void FetchQueue::add(TransferRequest request) {
  state_->requests.push_back(std::move(request));
  state_->results.emplace_back();
  state_->waiting.push_back(state_->requests.size() - 1);
}

const std::vector<TransferResult>& FetchQueue::results() const { return state_->results; }

void FetchQueue::run(const std::function<void(const FetchProgress&)>& progress, const std::function<bool()>& aborted,
                     const std::function<void(std::size_t, const TransferResult&)>& finished) {
  State& s = *state_;
  s.finished = finished;
  const auto started = std::chrono::steady_clock::now();
  const auto report = [&] {
    if (!progress) return;
    FetchProgress p;
    p.done = s.done;
    p.total = s.requests.size();
    p.failed = s.failed;
    p.bytes = s.received;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    p.bytesPerSecond = seconds > 0 ? static_cast<double>(s.received) / seconds : 0;
    for (const auto& [easy, a] : s.active) p.current.push_back(s.requests[a->index].name);
    progress(p);
  };
  while (!s.waiting.empty() || !s.active.empty()) {
    if (aborted && aborted()) break;
    s.schedule();
    int running = 0;
    curl_multi_perform(s.multi, &running);
    int left = 0;
    bool ended = false;
    while (CURLMsg* message = curl_multi_info_read(s.multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      // Both values are passed by copy because curl's message does not survive the
      // curl_multi_remove_handle() inside complete().
      s.complete(message->easy_handle, message->data.result);
      ended = true;
    }
    report();
    // A file that ended makes room for the next at once.
    if (!ended && !s.active.empty()) curl_multi_poll(s.multi, nullptr, 0, kPollMs, nullptr);
  }
  s.abortAll();
  report();
  s.finished = {};
}

}  // namespace foliot
