#pragma once
// The servers a fetch test talks to, started by the test on 127.0.0.1 with a tree of its own:
// tests/servers/fetch_server.py over HTTP (with its odd paths) or FTP (pyftpdlib).

#include "tests/e2e/ProgramRunner.h"

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace foliot::test {

class FetchServer {
 public:
  enum class Kind { Http, Https, Ftp };

  FetchServer(Kind kind, const std::filesystem::path& root, const std::filesystem::path& work) : kind_(kind) {
    const std::string name = kind == Kind::Http ? "http" : kind == Kind::Https ? "https" : "ftp";
    portFile_ = (work / (name + ".port")).string();
    log_ = (work / (name + ".log")).string();
    std::filesystem::remove(portFile_);
    process_.pid = spawn({FOLIOT_PYTHON, FOLIOT_FETCH_SERVER, name, root.string(), portFile_, log_}, {});
    if (!waitUntil([&] { return std::filesystem::exists(portFile_); }, std::chrono::seconds(20))) {
      throw std::runtime_error("the " + name + " server did not start");
    }
    port_ = readFile(portFile_);
  }

  const std::string& port() const { return port_; }
  std::string address(const std::string& path = "/") const {
    return std::string(kind_ == Kind::Http    ? "http"
                       : kind_ == Kind::Https ? "https"
                                              : "ftp") +
           "://127.0.0.1:" + port_ + path;
  }
  // A line per request: path TAB Range TAB requests being answered then.
  std::string log() const { return std::filesystem::exists(log_) ? readFile(log_) : std::string(); }

 private:
  Kind kind_ = Kind::Http;
  std::string portFile_, log_, port_;
  Running process_{-1};
};

}  // namespace foliot::test
