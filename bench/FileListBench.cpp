// foliot-filelist-bench PROGRAM_DIR [SMALL_PROGRAM_DIR] [benchmark options]
//
// The file lists over a large catalogue, PROGRAM_DIR/FOLIOT.mdb, as bench/filelist.sh builds it
// (1,000,000 files in 100 directories of 10,000), each against a baseline run in the same
// iteration: the sqlite3 shell running the keys query the list runs, with its output thrown away.
// The catalogue is only read: nothing here commits an edit or saves the settings.
//
//   BM_AllFilesFirstScreen/order:N  an "All Files" item (mode 10 + N): both data sources read
//                                   again, the first screen of the list and the File page read
//   BM_AllFilesLastRow/order:N/counted:C  Ctrl+End in that list: its last row current, the
//                                   screen above it read; C 0 before its count has arrived (so
//                                   counted then), 1 after
//   BM_OpenFromAllFiles/order:N     a double-click on the middle row of that list: its
//                                   directory listed (mode N) with the file selected, and the
//                                   screen around it read
//   BM_ChangeDirectory/order:N      into another directory of 10,000 files, in mode N
//   BM_AllFilesMemory/order:N       what the process grows by for an All Files list; it must be
//                                   the only benchmark of its process (a --benchmark_filter)
//   BM_GridMemory/order:N/window:W  the same with the files window's grid on the list, shown:
//                                   what the process grows by once the count has arrived and the
//                                   grid has been told, and the longest step of the window's
//                                   thread meanwhile (the count's arrival); W 1 the grid's window
//                                   of rows, W 0 the grid told of every row (the baseline: how the
//                                   grid worked before its window). A process of its own, too.
//   BM_ProgramStart                 PROGRAM_DIR/foliot, the real program, started with an empty
//                                   command line until it writes its window log, which it does
//                                   once the main window's first activation has run; the
//                                   baseline is the same program over SMALL_PROGRAM_DIR
//   BM_StartUp/first, /again        in this process after its QApplication: the start-up, the
//                                   main window's load, show, first activation and the events
//                                   until it is drawn (first: the first main window of the process)
//   BM_KeysQuery/..., BM_Refresh/.. what a list's refresh is made of: the keys query stepped
//                                   through sqlite3 alone, and one data source's refresh
//
// Times are wall-clock milliseconds of the program's own work. Counters: shell_ms (baseline),
// vs_shell (measured / baseline) and vs_target (measured / target).

#include "core/Workspace.h"
#include "core/browse/FileListMode.h"
#include "core/browse/FileListUpdate.h"
#include "core/browse/Navigation.h"
#include "core/browse/SiteList.h"
#include "core/filelist/FileList.h"
#include "core/mainwindow/MainWindowData.h"
#include "core/ports/ScriptedMessages.h"
#include "core/settings/Settings.h"
#include "core/startup/Startup.h"
#include "gui/DataGrid.h"
#include "gui/FrmMain.h"
#include "gui/FrmWorking.h"
#include "gui/QtEditorLauncher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QMetaObject>

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace foliot;
using Clock = std::chrono::steady_clock;

std::string programDir;            // holds FOLIOT.mdb and a copy of foliot
std::string smallProgramDir;       // the same over a catalogue of a few files; may be empty
std::vector<Key> fileDirectories;  // the directories that hold files, in key order
bool listedBefore = false;         // a list of this process has been read already

constexpr int kScreenRows = 40;  // a maximised list shows about this many rows
constexpr const char* kOrderNames[7] = {"name", "date", "dsc", "userdsc", "deleted", "retrieve", "new"};
// seconds; the change of directory's target is for a directory of 100,000 files
constexpr double kAllFilesTarget = 0.01, kLastRowTarget = 0.1, kOpenTarget = 0.1, kChangeTarget = 0.03,
                 kStartTarget = 1.0;
constexpr double kMemoryTargetMb = 8;

std::string cataloguePath() { return programDir + "/FOLIOT.mdb"; }
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The state of the program once its main window is up, as FrmMain::load() and its first
// activation leave it, without the windows: the File tab, the default directory listed.
std::unique_ptr<Workspace> openWorkspace() {
  listedBefore = true;
  auto ws = std::make_unique<Workspace>();
  ws->startup.programDirectory = programDir;
  ws->startup.cataloguePath = cataloguePath();
  ws->catalogue = std::make_unique<Catalogue>(ws->startup.cataloguePath);
  // As FrmMain has it: long lists counted on a thread of their own, the count posted back.
  ws->data.counter = std::make_shared<ListCounter>(
      [](std::function<void()> call) { QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection); });
  ws->attachDataSources();
  connectDataSources(*ws);
  ScriptedMessages messages;
  WindowGeometries geometry;
  if (loadSettings(*ws, messages, geometry) != SettingsLoad::Ready)
    throw std::runtime_error("the catalogue has no default site");
  changeDirectory(*ws);  // the directory window's load
  showDirectoryCaptions(*ws);
  if (!loadSiteList(*ws, messages)) throw std::runtime_error("the catalogue has no site");
  ws->mainTab = kFileTab;
  loadMainWindowData(*ws);  // the first activation
  return ws;
}

// The window's events until the file list's count has arrived; its seconds.
double waitForCount(Workspace& ws) {
  const auto start = Clock::now();
  QElapsedTimer timer;
  timer.start();
  while (!ws.data.filesList.lengthKnown() && timer.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
  }
  return secondsSince(start);
}

Workspace& sharedWorkspace() {
  static std::unique_ptr<Workspace> ws = openWorkspace();
  return *ws;
}

// What the grid reads to paint rows from..from+kScreenRows, and the File page its current row.
void readScreen(Workspace& ws, std::int64_t from) {
  DataSource& list = ws.data.filesList;
  const std::int64_t end = std::min(list.rowCount(), from + kScreenRows);
  for (std::int64_t row = from; row < end; ++row) benchmark::DoNotOptimize(list.row(row).data());
  benchmark::DoNotOptimize(ws.data.file.row(ws.data.file.currentRow()).data());
}

std::int64_t statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::atoll(line.c_str() + prefix.size());
  }
  return -1;
}

// The baseline: `sqlite3 CATALOGUE SQL >/dev/null`, its wall-clock time; with peak, run under
// /usr/bin/time for its peak RSS. (The rusage of a child of this process would not do: a child
// starts as a copy of this process, and its peak counts from there.)
struct ShellRun {
  double seconds = 0;
  long maxRssKb = 0;
  bool ok = false;
};

ShellRun runShell(const std::string& sql, bool peak = false) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string catalogue = cataloguePath();
  const std::string peakFile = programDir + "/shell-peak.txt";
  std::vector<std::string> args;
  if (peak) args = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
  for (const std::string& a : {std::string("sqlite3"), catalogue, sql}) args.push_back(a);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ShellRun run;
  const auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    run.seconds = secondsSince(start);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (peak) {
    std::ifstream in(peakFile);
    if (!(in >> run.maxRssKb)) run.ok = false;
  }
  return run;
}

// Sums of the measured and the baseline times, reported as the counters every benchmark here has.
struct Comparison {
  double measured = 0, baseline = 0;
  int runs = 0;

  void add(benchmark::State& state, double seconds, double baselineSeconds) {
    state.SetIterationTime(seconds);
    measured += seconds;
    baseline += baselineSeconds;
    ++runs;
  }
  void report(benchmark::State& state, double target) const {
    if (runs == 0) return;
    state.counters["shell_ms"] = baseline / runs * 1000;
    state.counters["vs_shell"] = measured / baseline;
    state.counters["vs_target"] = measured / runs / target;
  }
};

bool shellFailed(benchmark::State& state, const ShellRun& run) {
  if (run.ok) return false;
  state.SkipWithError("the sqlite3 shell failed on the keys query (are sqlite3 and /usr/bin/time installed?)");
  return true;
}

void BM_AllFilesFirstScreen(benchmark::State& state) {
  Workspace& ws = sharedWorkspace();
  const int mode = 10 + static_cast<int>(state.range(0));
  const std::string keysQuery = fileListSource(mode, 0).keysQuery;
  Comparison comparison;
  double counting = 0;
  for (auto _ : state) {
    waitForCount(ws);
    const auto start = Clock::now();
    chooseFileListMode(ws, mode);
    readScreen(ws, 0);
    const double seconds = secondsSince(start);
    // Untimed: the grid's scroll bar right when the count arrives, from the item chosen.
    waitForCount(ws);
    counting += secondsSince(start);
    const ShellRun shell = runShell(keysQuery);
    if (shellFailed(state, shell)) break;
    comparison.add(state, seconds, shell.seconds);
  }
  if (comparison.runs > 0) state.counters["count_ms"] = counting / comparison.runs * 1000;
  if (ws.data.filesList.rowCount() != ws.data.file.rowCount() || ws.data.filesList.rowCount() == 0) {
    state.SkipWithError("the two data sources disagree or list nothing");
  }
  comparison.report(state, kAllFilesTarget);
  state.counters["rows"] = static_cast<double>(ws.data.filesList.rowCount());
  state.SetLabel(kOrderNames[state.range(0)]);
}

// Ctrl+End in the All Files list: its last row current and the screen above it read.
void BM_AllFilesLastRow(benchmark::State& state) {
  Workspace& ws = sharedWorkspace();
  const int mode = 10 + static_cast<int>(state.range(0));
  const bool counted = state.range(1) != 0;
  const std::string keysQuery = fileListSource(mode, 0).keysQuery;
  Comparison comparison;
  for (auto _ : state) {
    waitForCount(ws);
    chooseFileListMode(ws, mode);
    if (counted) waitForCount(ws);
    DataSource& list = ws.data.filesList;
    const auto start = Clock::now();
    // As the grid's Ctrl+End: the length first, where the count is still on its way.
    list.learnLength();
    list.setCurrentRow(list.rowCount() - 1);
    readScreen(ws, list.rowCount() - kScreenRows);
    const double seconds = secondsSince(start);
    const ShellRun shell = runShell(keysQuery);
    if (shellFailed(state, shell)) break;
    comparison.add(state, seconds, shell.seconds);
  }
  comparison.report(state, kLastRowTarget);
  state.counters["rows"] = static_cast<double>(ws.data.filesList.rowCount());
  state.SetLabel(kOrderNames[state.range(0)]);
}

void BM_OpenFromAllFiles(benchmark::State& state) {
  Workspace& ws = sharedWorkspace();
  const int order = static_cast<int>(state.range(0));
  SQLite::Statement directoryOf(ws.catalogue->db(), "SELECT directory FROM file WHERE file = ?");
  Comparison comparison;
  for (auto _ : state) {
    waitForCount(ws);
    chooseFileListMode(ws, 10 + order);
    waitForCount(ws);
    DataSource& list = ws.data.filesList;
    list.setCurrentRow(list.rowCount() / 2);  // a click on it first, as before a double-click
    const Key key = *list.currentKey();
    directoryOf.reset();
    directoryOf.bind(1, key);
    directoryOf.executeStep();
    const Key directory = directoryOf.getColumn(0).getInt64();

    const auto start = Clock::now();
    openFileListRow(ws);
    readScreen(ws, std::max<std::int64_t>(0, list.currentRow() - kScreenRows / 2));
    const double seconds = secondsSince(start);

    if (ws.fileListMode != order || ws.navigation.currentDirectory != directory || list.currentKey() != key ||
        ws.data.file.currentKey() != key) {
      state.SkipWithError("the double-click did not reach the file in its directory");
      break;
    }
    const ShellRun shell = runShell(fileListSource(order, directory).keysQuery);
    if (shellFailed(state, shell)) break;
    comparison.add(state, seconds, shell.seconds);
    state.counters["rows"] = static_cast<double>(list.rowCount());
  }
  comparison.report(state, kOpenTarget);
  state.SetLabel(kOrderNames[order]);
}

void BM_ChangeDirectory(benchmark::State& state) {
  Workspace& ws = sharedWorkspace();
  const int order = static_cast<int>(state.range(0));
  chooseFileListMode(ws, order);
  Comparison comparison;
  // Each change goes to another directory than the one before.
  std::size_t next = 0;
  for (auto _ : state) {
    next = (next + 37) % fileDirectories.size();
    waitForCount(ws);
    const auto start = Clock::now();
    ws.navigation.currentDirectory = fileDirectories[next];
    changeDirectory(ws);
    showDirectoryCaptions(ws);
    const double seconds = secondsSince(start);
    if (ws.navigation.currentDirectory != fileDirectories[next] || ws.data.filesList.rowCount() == 0) {
      state.SkipWithError("no directory listed");
      break;
    }
    const ShellRun shell = runShell(fileListSource(order, fileDirectories[next]).keysQuery);
    if (shellFailed(state, shell)) break;
    comparison.add(state, seconds, shell.seconds);
  }
  comparison.report(state, kChangeTarget);
  state.counters["rows"] = static_cast<double>(ws.data.filesList.rowCount());
  state.SetLabel(kOrderNames[order]);
}

void BM_AllFilesMemory(benchmark::State& state) {
  if (listedBefore) {
    state.SkipWithError("needs a process of its own: run it alone with --benchmark_filter");
    return;
  }
  const int mode = 10 + static_cast<int>(state.range(0));
  std::unique_ptr<Workspace> ws = openWorkspace();
  std::int64_t before = 0, after = 0, peak = 0;
  for (auto _ : state) {
    before = statusKb("VmRSS");
    // Resets the peak (VmHWM) to the current RSS, so that the peak seen after is this list's.
    std::ofstream("/proc/self/clear_refs") << "5";
    chooseFileListMode(*ws, mode);
    readScreen(*ws, 0);
    // The count's own connection and its page cache belong to the list too.
    waitForCount(*ws);
    after = statusKb("VmRSS");
    peak = statusKb("VmHWM");
  }
  const ShellRun shell = runShell(fileListSource(mode, 0).keysQuery, true);
  if (shellFailed(state, shell)) return;
  const double growthMb = static_cast<double>(after - before) / 1024;
  state.counters["rss_before_MB"] = static_cast<double>(before) / 1024;
  state.counters["growth_MB"] = growthMb;
  state.counters["peak_growth_MB"] = static_cast<double>(peak - before) / 1024;
  state.counters["shell_peak_MB"] = static_cast<double>(shell.maxRssKb) / 1024;
  state.counters["vs_shell"] = growthMb * 1024 / static_cast<double>(shell.maxRssKb);
  state.counters["vs_target"] = growthMb / kMemoryTargetMb;
  state.counters["rows"] = static_cast<double>(ws->data.filesList.rowCount());
  state.SetLabel(kOrderNames[state.range(0)]);
}

void BM_GridMemory(benchmark::State& state) {
  if (listedBefore) {
    state.SkipWithError("needs a process of its own: run it alone with --benchmark_filter");
    return;
  }
  const int mode = 10 + static_cast<int>(state.range(0));
  const bool windowed = state.range(1) != 0;
  std::unique_ptr<Workspace> ws = openWorkspace();
  gui::DataGrid grid("grdfiles", ws->data.filesList);
  if (!windowed) grid.model()->setWindowRows(INT_MAX);
  std::vector<gui::GridColumn> columns;
  for (const FileListColumn& c : fileListColumns(mode)) columns.push_back({c.heading, c.column, c.widthTwips});
  grid.setColumns(std::move(columns));
  grid.resize(900, 700);
  grid.show();
  QCoreApplication::processEvents();
  std::int64_t before = 0, after = 0;
  double longestMs = 0;
  for (auto _ : state) {
    before = statusKb("VmRSS");
    chooseFileListMode(*ws, mode);
    // Each step of the window's thread timed, until the count has come and some steps after
    // it, for the layout and paint the view puts off.
    QElapsedTimer wait;
    wait.start();
    int afterCount = 0;
    while (afterCount < 50 && wait.elapsed() < 30000) {
      QElapsedTimer step;
      step.start();
      QCoreApplication::processEvents();
      longestMs = std::max(longestMs, static_cast<double>(step.nsecsElapsed()) / 1e6);
      if (ws->data.filesList.lengthKnown()) ++afterCount;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    after = statusKb("VmRSS");
  }
  state.counters["growth_MB"] = static_cast<double>(after - before) / 1024;
  state.counters["vs_target"] = static_cast<double>(after - before) / 1024 / kMemoryTargetMb;
  state.counters["longest_step_ms"] = longestMs;
  state.counters["rows"] = static_cast<double>(ws->data.filesList.rowCount());
  state.counters["grid_rows"] = grid.view()->model()->rowCount();
  state.SetLabel(std::string(kOrderNames[state.range(0)]) + (windowed ? ", window" : ", every row"));
}

// Waits until the file appears in the folder the inotify descriptor watches; false when the
// child ended first or nothing came within 30 s.
bool waitForFile(int watch, const std::string& path, pid_t child) {
  const std::string name = std::filesystem::path(path).filename().string();
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  alignas(inotify_event) char buffer[4096];
  while (!std::filesystem::exists(path)) {
    if (waitpid(child, nullptr, WNOHANG) == child || Clock::now() > deadline) return false;
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    const ssize_t length = read(watch, buffer, sizeof buffer);
    for (ssize_t offset = 0; offset < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      if (event->len > 0 && name == event->name) return true;
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return true;
}

// The real program from its exec until it says its main window is up; nullopt when it did not
// come up, or showed a message.
std::optional<double> startProgram(const std::string& folder) {
  const std::string program = folder + "/foliot";
  const std::string windowLog = folder + "/windows.log";
  const std::string messageLog = folder + "/messages.log";
  std::filesystem::remove(windowLog);
  std::filesystem::remove(messageLog);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("FOLIOT_", 0) != 0) env.push_back(entry);
  }
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("FOLIOT_WINDOW_LOG=" + windowLog);
  env.push_back("FOLIOT_MESSAGE_LOG=" + messageLog);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

  const int watch = inotify_init1(IN_CLOEXEC);
  inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  const auto start = Clock::now();
  pid_t child = 0;
  std::optional<double> seconds;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) == 0) {
    const bool up = waitForFile(watch, windowLog, child);
    if (up) seconds = secondsSince(start);
    // Killed, not closed: a close would save the window settings into the catalogue.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  close(watch);
  if (std::filesystem::exists(messageLog)) seconds.reset();
  return seconds;
}

void BM_ProgramStart(benchmark::State& state) {
  Comparison comparison;
  for (auto _ : state) {
    const auto seconds = startProgram(programDir);
    const auto baseline = smallProgramDir.empty() ? std::optional<double>(0.0) : startProgram(smallProgramDir);
    if (!seconds || !baseline) {
      state.SkipWithError("foliot did not open its main window (see messages.log in the program folder)");
      break;
    }
    comparison.add(state, *seconds, *baseline);
  }
  if (comparison.runs == 0) return;
  state.counters["vs_target"] = comparison.measured / comparison.runs / kStartTarget;
  if (!smallProgramDir.empty()) {
    state.counters["small_ms"] = comparison.baseline / comparison.runs * 1000;
    state.counters["vs_small"] = comparison.measured / comparison.baseline;
  }
}

void pumpUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// main() from the start-up on: the part of the program's start that depends on the catalogue.
void BM_StartUp(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto ws = std::make_unique<Workspace>();
    auto working = std::make_unique<gui::FrmWorking>(ws->startup);
    ScriptedMessages messages;
    gui::QtEditorLauncher editor;
    StartupPorts ports{messages, *working, editor};
    if (runStartup(*ws, programDir + "/foliot", "", ports) != StartupNext::ShowMainWindow) {
      state.SkipWithError("the start-up ended the program");
      break;
    }
    auto main = std::make_unique<gui::FrmMain>(*ws, messages, editor);
    if (!main->load()) {
      state.SkipWithError("the main window's load ended the program");
      break;
    }
    working->unload();
    main->show();
    pumpUntil([&] { return main->firstActivationDone(); });
    // The events the activation left: the list windows laid out and drawn.
    QCoreApplication::processEvents();
    const double seconds = secondsSince(start);
    state.SetIterationTime(seconds);
    total += seconds;

    if (!main->firstActivationDone() || !messages.shown().empty() || ws->data.filesList.rowCount() == 0) {
      state.SkipWithError("the main window did not come up over the catalogue");
      break;
    }
    state.counters["rows"] = static_cast<double>(ws->data.filesList.rowCount());
    // Closed without the close's settings save, so that every start finds the same catalogue.
    main.reset();
    working.reset();
    ws.reset();
    QCoreApplication::processEvents();
  }
  if (state.iterations() > 0)
    state.counters["vs_target"] = total / static_cast<double>(state.iterations()) / kStartTarget;
  listedBefore = true;
}

// The keys query of a record source stepped through the sqlite3 C interface alone: what any
// reading of those keys costs at least.
void BM_KeysQuery(benchmark::State& state, int mode) {
  Workspace& ws = sharedWorkspace();
  const std::string sql = fileListSource(mode, fileDirectories[fileDirectories.size() / 2]).keysQuery;
  sqlite3* db = ws.catalogue->db().getHandle();
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    return;
  }
  std::int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
      ++rows;
    }
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
  state.counters["rows"] = static_cast<double>(rows);
  state.SetLabel(sql);
}

// One data source refreshed on the file list's record source, with no one listening.
void BM_Refresh(benchmark::State& state, int mode) {
  Workspace& ws = sharedWorkspace();
  DataSource source("bench");
  source.attach(&ws.catalogue->db());
  source.setRecordSource(fileListSource(mode, fileDirectories[fileDirectories.size() / 2]));
  for (auto _ : state) source.refresh();
  state.counters["rows"] = static_cast<double>(source.rowCount());
}

// The console's report, and at the end one line for each figure that has a target: measured,
// measured / target, the baseline and measured / baseline. Of repeated runs, the medians.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || !run.counters.count("vs_target")) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      const auto counter = [&run](const char* key) {
        const auto it = run.counters.find(key);
        return it == run.counters.end() ? -1.0 : it->second.value;
      };
      Line line{name, run.report_label,   run.GetAdjustedRealTime(), "ms", counter("vs_target"), "",
                -1,   counter("vs_shell")};
      if (const double growth = counter("growth_MB"); growth >= 0) {
        line.measured = growth;
        line.unit = "MB";
        line.baselineName = "sqlite3 shell peak";
        line.baseline = counter("shell_peak_MB");
      } else if (const double small = counter("small_ms"); small >= 0) {
        line.baselineName = "small catalogue";
        line.baseline = small;
        line.vsBaseline = counter("vs_small");
      } else if (const double shell = counter("shell_ms"); shell >= 0) {
        line.baselineName = "sqlite3 shell";
        line.baseline = shell;
      }
      const auto same = std::find_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.name == name; });
      if (same != lines_.end()) {
        *same = line;
      } else {
        lines_.push_back(line);
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    if (lines_.empty()) return;
    std::FILE* out = stdout;
    std::fprintf(out, "\n%-30s %-9s %12s %9s   %-20s %12s %10s\n", "figure", "", "measured", "/target", "baseline", "",
                 "/baseline");
    for (const Line& l : lines_) {
      std::fprintf(out, "%-30s %-9s %9.2f %-2s %9.3f   %-20s", l.name.c_str(), l.label.c_str(), l.measured,
                   l.unit.c_str(), l.vsTarget, l.baselineName.c_str());
      if (l.baseline >= 0) {
        std::fprintf(out, " %9.2f %-2s %10.3f\n", l.baseline, l.unit.c_str(), l.vsBaseline);
      } else {
        std::fprintf(out, " %12s %10s\n", "-", "-");
      }
    }
    std::fflush(out);
  }

 private:
  struct Line {
    std::string name, label;
    double measured;
    std::string unit;
    double vsTarget;
    std::string baselineName;
    double baseline;
    double vsBaseline;
  };
  std::vector<Line> lines_;
};

void orders(benchmark::internal::Benchmark* b) { b->ArgName("order")->DenseRange(0, 6)->Unit(benchmark::kMillisecond); }

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr,
                 "usage: %s PROGRAM_DIR [SMALL_PROGRAM_DIR] [benchmark options]\n"
                 "  each folder holds FOLIOT.mdb and a copy of foliot\n",
                 argv[0]);
    return 2;
  }
  programDir = argv[1];
  if (argc == 3) smallProgramDir = argv[2];
  {
    SQLite::Database db(cataloguePath());
    SQLite::Statement query(db, "SELECT DISTINCT directory FROM file ORDER BY directory");
    while (query.executeStep()) fileDirectories.push_back(query.getColumn(0).getInt64());
  }
  if (fileDirectories.empty()) {
    std::fprintf(stderr, "%s holds no files\n", cataloguePath().c_str());
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);

  // BM_AllFilesMemory comes first, so that a filter that picks one of them alone measures it;
  // BM_StartUp/first before any other main window of the process.
  benchmark::RegisterBenchmark("BM_AllFilesMemory", BM_AllFilesMemory)->Apply(orders)->Iterations(1);
  benchmark::RegisterBenchmark("BM_GridMemory", BM_GridMemory)
      ->ArgNames({"order", "window"})
      ->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {0, 1}})
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_ProgramStart", BM_ProgramStart)
      ->Iterations(10)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime();
  benchmark::RegisterBenchmark("BM_StartUp/first", BM_StartUp)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime();
  benchmark::RegisterBenchmark("BM_StartUp/again", BM_StartUp)
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime();
  benchmark::RegisterBenchmark("BM_AllFilesFirstScreen", BM_AllFilesFirstScreen)
      ->Apply(orders)
      ->Iterations(10)
      ->UseManualTime();
  benchmark::RegisterBenchmark("BM_AllFilesLastRow", BM_AllFilesLastRow)
      ->ArgNames({"order", "counted"})
      ->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {0, 1}})
      ->Unit(benchmark::kMillisecond)
      ->Iterations(10)
      ->UseManualTime();
  benchmark::RegisterBenchmark("BM_OpenFromAllFiles", BM_OpenFromAllFiles)
      ->Apply(orders)
      ->Iterations(10)
      ->UseManualTime();
  benchmark::RegisterBenchmark("BM_ChangeDirectory", BM_ChangeDirectory)
      ->Apply(orders)
      ->Iterations(20)
      ->UseManualTime();
  for (int order = 0; order < 7; ++order) {
    for (int mode : {10 + order, order}) {
      const std::string suffix = std::string(mode >= 10 ? "all/" : "directory/") + kOrderNames[order];
      benchmark::RegisterBenchmark(("BM_KeysQuery/" + suffix).c_str(), BM_KeysQuery, mode)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("BM_Refresh/" + suffix).c_str(), BM_Refresh, mode)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
