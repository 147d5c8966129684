#pragma once
// A display of a test's own: Xvfb at 1600 x 1200 with openbox managing it, so that windows get
// real frames, and xdotool to act as the user on it. Both servers end, by their ids, with it.

#include "tests/e2e/ProgramRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace foliot::test {

inline constexpr std::chrono::milliseconds kToolEvery{20};

inline std::optional<std::string> findInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

class WindowManagerSession {
 public:
  // The programs a session needs that are not installed, named; nothing when all are there.
  static std::optional<std::string> missing() {
    std::string names;
    for (const char* program : {"Xvfb", "openbox", "xdotool"}) {
      if (!findInPath(program)) names += std::string(names.empty() ? "" : ", ") + program;
    }
    if (names.empty()) return std::nullopt;
    return names + " not installed (scripts/setup-debian.sh installs them)";
  }

  // Logs and the window manager's settings go into folder.
  explicit WindowManagerSession(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directory(folder_ / "runtime");
    std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all);
    int pipe[2];
    if (::pipe(pipe) != 0) {
      failure = "no pipe for Xvfb";
      return;
    }
    fcntl(pipe[0], F_SETFD, FD_CLOEXEC);
    // Xvfb picks a free display itself and writes its number into the pipe.
    Launch server;
    server.argv = {*findInPath("Xvfb"), "-displayfd", std::to_string(pipe[1]), "-screen", "0", "1600x1200x24",
                   "-nolisten",         "tcp"};
    server.outputFile = (folder_ / "xvfb.log").string();
    xvfb_ = spawn(server);
    close(pipe[1]);
    display_ = readDisplay(pipe[0]);
    close(pipe[0]);
    if (display_.empty()) {
      failure = "Xvfb gave no display: " + readFile(server.outputFile);
      return;
    }
    Launch manager;
    manager.argv = {*findInPath("openbox")};
    manager.env = environment();
    manager.outputFile = (folder_ / "openbox.log").string();
    openbox_ = spawn(manager);
    // The current desktop is known once a window manager manages the display.
    // Each check runs xdotool: every 20 ms, not every few.
    if (!waitUntil([this] { return !tool({"get_desktop"}).empty(); }, std::chrono::seconds(20), kToolEvery)) {
      failure = "openbox did not start: " + readFile(manager.outputFile);
    }
  }
  ~WindowManagerSession() {
    for (const pid_t pid : {openbox_, xvfb_}) {
      if (pid <= 0) continue;
      kill(pid, SIGTERM);
      waitForExit(pid, std::chrono::seconds(10));  // killed past the deadline
    }
  }
  WindowManagerSession(const WindowManagerSession&) = delete;
  WindowManagerSession& operator=(const WindowManagerSession&) = delete;

  bool ready() const { return failure.empty(); }
  // DISPLAY and a home of the session's own, for programs run on it.
  std::vector<std::string> environment() const {
    const std::string home = folder_.string();
    return {"DISPLAY=:" + display_, "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
            "XDG_CACHE_HOME=" + home + "/cache", "XDG_RUNTIME_DIR=" + home + "/runtime"};
  }

  // xdotool with these arguments on this display; what it printed, empty when it failed.
  std::string tool(const std::vector<std::string>& args) const {
    Launch l;
    l.argv = {*findInPath("xdotool")};
    l.argv.insert(l.argv.end(), args.begin(), args.end());
    l.env = environment();
    l.outputFile = (folder_ / "xdotool.out").string();
    if (waitForExit(spawn(l), std::chrono::seconds(20)) != 0) return {};
    return readFile(l.outputFile);
  }
  // The window with exactly this title once it shows framed: a reparenting window manager maps a
  // window only inside its frame.
  std::optional<std::string> framedWindow(const std::string& title) const {
    std::string pattern = "^";
    for (const char c : title) {
      if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
      pattern += c;
    }
    pattern += '$';
    std::string id;
    waitUntil(
        [&] {
          id = tool({"search", "--onlyvisible", "--name", pattern});
          return !id.empty();
        },
        std::chrono::seconds(20), kToolEvery);
    if (id.empty()) return std::nullopt;
    return id.substr(0, id.find('\n'));
  }

  std::string failure;

 private:
  static std::string readDisplay(int fd) {
    std::string number;
    pollfd wait{fd, POLLIN, 0};
    char c;
    while (poll(&wait, 1, 10000) == 1 && read(fd, &c, 1) == 1 && c != '\n') number += c;
    return number;
  }

  std::filesystem::path folder_;
  pid_t xvfb_ = -1;
  pid_t openbox_ = -1;
  std::string display_;
};

}  // namespace foliot::test
