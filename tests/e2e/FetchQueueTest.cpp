// The transfer queue against servers on 127.0.0.1: its limits of transfers at once, a partial
// file that no longer fits its file, and certificates that are always verified.

#include "core/fetch/FetchQueue.h"
#include "core/fetch/MirrorPath.h"
#include "tests/e2e/FetchServers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace foliot::test {
namespace {

namespace fs = std::filesystem;

// The most requests the server was answering at one time.
int mostAtOnce(const std::string& log) {
  // The count is the last field of each log line, so it is read from behind the last tab. The
  // maximum runs over the whole log, and an empty log gives 0.
  int most = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    most = std::max(most, std::stoi(line.substr(line.rfind('\t') + 1)));
  return most;
}

// Adds the requests in order and runs the queue to its end with empty callbacks, so nothing
// watches the progress or stops it. The results come back by value because the queue ends with
// this function; result i belongs to request i.
std::vector<TransferResult> fetchAll(const std::vector<TransferRequest>& requests, const FetchOptions& options = {}) {
  FetchQueue queue(options);
  for (const TransferRequest& request : requests) queue.add(request);
  queue.run({}, {});
  return queue.results();
}

// Each test gets its own folder with six files to serve, f0 to f5, 200,000 bytes each. Every file
// repeats a letter of its own, f0 'a' up to f5 'f', so bytes from the wrong file, or left from an
// old partial file, show in the content.
class FetchQueueTest : public ::testing::Test {
 protected:
  FetchQueueTest() {
    for (int i = 0; i < 6; ++i) {
      fs::create_directories(work.path() / "served" / "pub");
      writeFile((work.path() / "served" / "pub" / ("f" + std::to_string(i))).string(),
                std::string(200000, char('a' + i)));
    }
  }
  // The host is put into the address, the request and the target folder alike, so one server can
  // stand for several hosts. With "localhost" and i = 1 the address ends in /slow/pub/f1 and the
  // file goes to out/localhost/f1. The default prefix asks for slow answers, which lets transfers
  // overlap.
  TransferRequest request(const FetchServer& server, const std::string& host, int i,
                          const std::string& prefix = "/slow") {
    std::string address = server.address(prefix + "/pub/f" + std::to_string(i));
    address.replace(address.find("127.0.0.1"), 9, host);
    return {address, host, work.path() / "out" / host / ("f" + std::to_string(i)), std::nullopt,
            "f" + std::to_string(i)};
  }
  TempDir work;
};

TEST_F(FetchQueueTest, AtMostTwoTransfersGoToOneHostAndThreeInAll) {
  {
    FetchServer http(FetchServer::Kind::Http, work.path() / "served", work.path());
    std::vector<TransferRequest> requests;
    for (int i = 0; i < 6; ++i) requests.push_back(request(http, "127.0.0.1", i));
    for (const TransferResult& result : fetchAll(requests))
      EXPECT_EQ(result.outcome, TransferOutcome::Fetched) << result.reason;
    // Six files wait for one host, so the limit of three in all would allow a third transfer; a
    // count of 2 shows the limit for each host. Equality also fails if the queue only ever runs
    // one at a time.
    EXPECT_EQ(mostAtOnce(http.log()), 2);
  }
  // The second half uses the same log name and target folder. Old log lines would count in its
  // maximum, and old targets could stand in for files it should fetch.
  fs::remove(work.path() / "http.log");
  fs::remove_all(work.path() / "out");
  FetchServer http(FetchServer::Kind::Http, work.path() / "served", work.path());
  std::vector<TransferRequest> requests;
  // Two names of one server are two hosts to the queue.
  for (int i = 0; i < 6; ++i) requests.push_back(request(http, i % 2 ? "localhost" : "127.0.0.1", i));
  for (const TransferResult& result : fetchAll(requests))
    EXPECT_EQ(result.outcome, TransferOutcome::Fetched) << result.reason;
  // Three files go to each name, so two for each host would make four at once; only the limit in
  // all brings that down to 3.
  EXPECT_EQ(mostAtOnce(http.log()), 3);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(readFile(requests[i].target.string()), std::string(200000, char('a' + i)));
  }
}

TEST_F(FetchQueueTest, APartialFileLongerThanTheFileStartsAgain) {
  FetchServer http(FetchServer::Kind::Http, work.path() / "served", work.path());
  TransferRequest one = request(http, "127.0.0.1", 1, "");
  fs::create_directories(one.target.parent_path());
  // The partial file has 300,000 bytes and the served one 200,000, so there is nothing to resume
  // from that offset. The 'x' bytes must all be gone from the result, which is 'b' throughout.
  writeFile(partialPath(one.target).string(), std::string(300000, 'x'));
  const auto results = fetchAll({one});
  EXPECT_EQ(results[0].outcome, TransferOutcome::Fetched) << results[0].reason;
  EXPECT_EQ(readFile(one.target.string()), std::string(200000, 'b'));
  EXPECT_FALSE(fs::exists(partialPath(one.target)));
}

TEST_F(FetchQueueTest, APartialFileStartsAgainWhenTheServerSendsTheWholeFile) {
  FetchServer http(FetchServer::Kind::Http, work.path() / "served", work.path());
  TransferRequest one = request(http, "127.0.0.1", 1, "/norange");
  fs::create_directories(one.target.parent_path());
  writeFile(partialPath(one.target).string(), std::string(50000, 'x'));
  const auto results = fetchAll({one});
  EXPECT_EQ(results[0].outcome, TransferOutcome::Fetched) << results[0].reason;
  // The Range shows that the queue did try to resume after its 50,000 bytes, so starting again was
  // its reply to the server's answer. Had it appended the whole file, the result would be 250,000
  // bytes with 'x' in front.
  EXPECT_NE(http.log().find("/norange/pub/f1\tbytes=50000-"), std::string::npos) << http.log();
  EXPECT_TRUE(readFile(one.target.string()) == std::string(200000, 'b'));
}

TEST_F(FetchQueueTest, AnAbortKeepsWhatCameAsPartialFilesAndEndsEveryFile) {
  FetchServer http(FetchServer::Kind::Http, work.path() / "served", work.path());
  FetchQueue queue;
  for (int i = 0; i < 6; ++i) queue.add(request(http, "127.0.0.1", i));
  std::int64_t seen = 0;
  std::size_t ended = 0;
  // The run stops itself: the progress callback stores the bytes reported, and the stop callback
  // answers true once they reach 100,000, half of one file. The last callback must come for all
  // six files, including those that never began.
  queue.run([&](const FetchProgress& progress) { seen = progress.bytes; }, [&] { return seen >= 100000; },
            [&](std::size_t, const TransferResult&) { ++ended; });
  EXPECT_EQ(ended, 6u);
  std::size_t partial = 0;
  for (int i = 0; i < 6; ++i) {
    const TransferResult& result = queue.results()[i];
    const fs::path target = work.path() / "out" / "127.0.0.1" / ("f" + std::to_string(i));
    if (result.outcome == TransferOutcome::Fetched) {
      EXPECT_EQ(readFile(target.string()), std::string(200000, char('a' + i)));
      continue;
    }
    EXPECT_EQ(result.outcome, TransferOutcome::Aborted);
    EXPECT_FALSE(fs::exists(target));
    // A file still waiting in the queue at the abort has no partial file, so its absence is no
    // failure here; the count after the loop settles how many there must be.
    if (fs::exists(partialPath(target))) {
      ++partial;
      EXPECT_LT(fs::file_size(partialPath(target)), 200000u);
    }
  }
  // Two were on their way, slowly: both stopped half way.
  EXPECT_EQ(partial, 2u);
}

TEST_F(FetchQueueTest, AServerWhoseCertificateIsNotTrustedIsRefused) {
  FetchServer https(FetchServer::Kind::Https, work.path() / "served", work.path());
  const auto results = fetchAll({request(https, "127.0.0.1", 0, "")});
  EXPECT_EQ(results[0].outcome, TransferOutcome::Failed);
  // A server that cannot be reached would fail too, so the reason has to name the certificate.
  EXPECT_NE(results[0].reason.find("certificate"), std::string::npos) << results[0].reason;
  EXPECT_FALSE(fs::exists(work.path() / "out" / "127.0.0.1" / "f0"));
}

TEST_F(FetchQueueTest, RedirectsAreFollowedFiveTimesAtMost) {
  FetchServer http(FetchServer::Kind::Http, work.path() / "served", work.path());
  std::string five;
  for (int i = 0; i < 5; ++i) five += "/redirect";
  const auto followed = fetchAll({request(http, "127.0.0.1", 0, five)});
  EXPECT_EQ(followed[0].outcome, TransferOutcome::Fetched) << followed[0].reason;
  // Both halves use the same target, and the f0 fetched by the first would make the last check
  // fail.
  fs::remove_all(work.path() / "out");
  const auto refused = fetchAll({request(http, "127.0.0.1", 0, five + "/redirect")});
  EXPECT_EQ(refused[0].outcome, TransferOutcome::Failed);
  EXPECT_NE(refused[0].reason.find("redirects"), std::string::npos) << refused[0].reason;
  EXPECT_FALSE(fs::exists(work.path() / "out" / "127.0.0.1" / "f0"));
}

TEST_F(FetchQueueTest, ARedirectToFtpIsNotFollowed) {
  FetchServer http(FetchServer::Kind::Http, work.path() / "served", work.path());
  const auto results = fetchAll({request(http, "127.0.0.1", 0, "/to-ftp")});
  EXPECT_EQ(results[0].outcome, TransferOutcome::Failed);
  EXPECT_NE(results[0].reason.find("\"ftp\""), std::string::npos) << results[0].reason;
  // The first request did reach the server, so what was refused is the redirect and not the
  // address itself.
  EXPECT_NE(http.log().find("/to-ftp/pub/f0\t"), std::string::npos);
}

}  // namespace
}  // namespace foliot::test
