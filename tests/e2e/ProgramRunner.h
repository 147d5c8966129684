#pragma once
// Running the real programs from a test: a process started with its own environment, working
// folder and file-size limit and waited for with a deadline; and a program folder, a copy of
// foliot with a fresh catalogue beside it, driven unattended through its message and window logs.

#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace foliot::test {

// How long a test's own connection waits for the program's write to end.
constexpr int kTestBusyTimeoutMs = 20000;

struct Exit {
  int code = -1;                      // the exit code; -2 past the deadline (then killed), -3 ended by a signal
  std::vector<std::string> messages;  // "kind<TAB>title<TAB>text", line breaks as \n
};

struct Launch {
  std::vector<std::string> argv;
  std::vector<std::string> env;         // NAME=VALUE over this process's environment; a later one wins
  std::string workingDirectory;         // empty: this process's
  std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE of the child, in bytes
  std::string outputFile;               // empty: standard output and error stay this process's
};

inline pid_t spawn(const Launch& launch) {
  std::vector<std::string> env;
  auto put = [&env](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
    env.push_back(entry);
  };
  for (char** e = environ; *e; ++e) put(*e);
  for (const auto& e : launch.env) put(e);
  std::vector<char*> args, envp;
  for (const auto& a : launch.argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  args.push_back(nullptr);
  envp.push_back(nullptr);
  const char* folder = launch.workingDirectory.empty() ? nullptr : launch.workingDirectory.c_str();
  const char* output = launch.outputFile.empty() ? nullptr : launch.outputFile.c_str();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    if (output) {
      const int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(127);
    }
    if (folder && chdir(folder) != 0) _exit(127);
    if (launch.fileSizeLimit) {
      const rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  return spawn(Launch{argv, extraEnv, {}, {}, {}});
}

// The raw wait status, or nothing when the deadline passed (the process is then killed).
inline std::optional<int> waitForStatus(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  if (pid < 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

inline int waitForExit(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  if (pid < 0) return -1;
  const auto status = waitForStatus(pid, timeout);
  if (!status) return -2;
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : -3;
}

// A process the test started, killed when the test leaves it running.
struct Running {
  pid_t pid;
  ~Running() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

// Repeats check every few milliseconds until it holds or the time is up.
template <typename Check>
bool waitUntil(Check check, std::chrono::milliseconds timeout = std::chrono::seconds(20),
               std::chrono::milliseconds every = std::chrono::milliseconds(2)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!check()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(every);
  }
  return true;
}

inline int spawnAndWait(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  return waitForExit(spawn(argv, extraEnv));
}

// A folder path with file names inside it.
class Folder {
 public:
  explicit Folder(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A program folder: a copy of the binary named as given, and a fresh catalogue beside it. In a
// temporary folder of its own, or in a given folder (made when missing).
class ProgramFolder {
 public:
  ProgramFolder() : owned_(std::make_unique<TempDir>()), dir(owned_->path()) {}
  explicit ProgramFolder(const std::filesystem::path& folder) : dir(folder) {
    std::filesystem::create_directories(folder);
  }

  void install(const std::string& executableName) {
    executable = dir.file(executableName);
    std::filesystem::copy_file(FOLIOT_BINARY, executable, std::filesystem::copy_options::overwrite_existing);
    if (!std::filesystem::exists(catalogue())) {
      makeCatalogue(catalogue());
      // The program ends after each import; a test that wants the main window sets it.
      sql("UPDATE System SET ShowMain = 0");
    }
  }
  std::string catalogue() const { return dir.file("FOLIOT.mdb"); }

  // How start() runs the program: messages to messages.log, windows to windows.log.
  Launch launch(const std::vector<std::string>& args, const std::string& answers = "") const {
    Launch l;
    l.argv = {executable};
    l.argv.insert(l.argv.end(), args.begin(), args.end());
    l.env = {"QT_QPA_PLATFORM=offscreen", "FOLIOT_MESSAGE_LOG=" + dir.file("messages.log"), "FOLIOT_ANSWERS=" + answers,
             "FOLIOT_WINDOW_LOG=" + dir.file("windows.log")};
    return l;
  }
  pid_t startAs(const Launch& l) {
    std::filesystem::remove(dir.file("messages.log"));
    std::filesystem::remove(dir.file("windows.log"));
    return spawn(l);
  }
  pid_t start(const std::vector<std::string>& args, const std::string& answers = "") {
    return startAs(launch(args, answers));
  }
  Exit finish(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(60),
              const std::string& messageLog = "messages.log") {
    Exit exit;
    exit.code = waitForExit(pid, timeout);
    exit.messages = messages(messageLog);
    return exit;
  }
  std::vector<std::string> messages(const std::string& messageLog = "messages.log") const {
    std::vector<std::string> lines;
    std::istringstream log(readFile(dir.file(messageLog)));
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }
  Exit run(const std::vector<std::string>& args, const std::string& answers = "") {
    return finish(start(args, answers));
  }
  Exit runAs(const Launch& l, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    return finish(startAs(l), timeout);
  }

  // A running program may be writing (the search index catches up in the background): the
  // test's reads and writes wait for it as another program's would.
  std::vector<std::string> rows(const std::string& sql) {
    SQLite::Database db(catalogue(), SQLite::OPEN_READONLY, kTestBusyTimeoutMs);
    return queryRows(db, sql);
  }
  void sql(const std::string& statement) {
    SQLite::Database db(catalogue(), SQLite::OPEN_READWRITE, kTestBusyTimeoutMs);
    db.exec(statement);
  }
  std::string copyFixture(const std::string& name, const std::string& as = "") {
    const std::string target = dir.file(as.empty() ? name : as);
    std::filesystem::copy_file(fixture(name), target, std::filesystem::copy_options::overwrite_existing);
    return target;
  }
  // An editor that writes each argument it receives on a line of its own.
  std::string recordingEditor() {
    const std::string script = dir.file("record editor.sh");
    writeFile(script,
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/editor.args.tmp\"\n"
              "mv \"$(dirname \"$0\")/editor.args.tmp\" \"$(dirname \"$0\")/editor.args\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
  }
  std::string waitForEditorArgs() {
    const std::string args = dir.file("editor.args");
    for (int i = 0; i < 500 && !std::filesystem::exists(args); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return readFile(args);
  }

 private:
  std::unique_ptr<TempDir> owned_;

 public:
  Folder dir;
  std::string executable;
};

}  // namespace foliot::test
