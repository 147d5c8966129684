#pragma once
// One file to fetch, and how its fetch ended.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace foliot {

struct TransferRequest {
  std::string address;               // ftp://, http:// or https://, already checked
  std::string host;                  // the server, for the limit of transfers per host
  std::filesystem::path target;      // the final file; NAME.part beside it while it comes
  std::optional<std::int64_t> size;  // the listed size, when the catalogue has one
  std::string name;                  // shown while it is fetched, and in the summary
};

enum class TransferOutcome { Fetched, Skipped, Failed, Aborted };

struct TransferResult {
  TransferOutcome outcome = TransferOutcome::Aborted;
  std::string reason;  // why it failed
};

// The limits of a run. The timeouts are the user's guard against servers that stop answering;
// certificates are always verified.
struct FetchOptions {
  int maxTransfers = 3;
  int maxPerHost = 2;
  long connectTimeoutSeconds = 30;
  long stallSeconds = 60;  // less than a byte a second for this long ends a transfer
  long maxRedirects = 5;
};

struct FetchProgress {
  std::size_t done = 0;  // ended, however
  std::size_t total = 0;
  std::size_t failed = 0;
  std::int64_t bytes = 0;  // received in this run
  double bytesPerSecond = 0;
  std::vector<std::string> current;  // the names being fetched
};

}  // namespace foliot
