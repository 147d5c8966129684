// foliot-cli: the catalogue from a terminal and from scripts, over the same file and the same
// rules as the windows.

#include "cli/Commands.h"

#include <csignal>
#include <cstdio>
#include <iostream>

namespace foliot::cli {

namespace {

int run(int argc, char** argv) {
  CLI::App app("FOLIOT's catalogue of FTP archives, from the terminal", "foliot-cli");
  app.require_subcommand(1);
  app.fallthrough();
  CatalogueOptions catalogue;
  app.add_option("--catalogue", catalogue.path, "The catalogue file (default: FOLIOT.mdb in the program folder)");
  app.add_option("--busy-timeout", catalogue.busyTimeoutMs,
                 "How long to wait, in milliseconds, for another program's write to end")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  const std::vector<Command> commands = {
      addImportCommand(app, catalogue),     addSearchCommand(app, catalogue),      addLsCommand(app, catalogue),
      addMarkCommand(app, catalogue, true), addMarkCommand(app, catalogue, false), addExportCommand(app, catalogue),
      addPurgeCommand(app, catalogue),      addCompactCommand(app, catalogue),     addCheckCommand(app, catalogue)};
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kUsage;
  }
  for (const Command& command : commands) {
    if (!command.parsed->parsed()) continue;
    try {
      return command.run();
    } catch (const CliFailure& e) {
      say(e.what());
      return e.code();
    } catch (const std::exception& e) {
      say(e.what());
      return kFailure;
    }
  }
  return kUsage;
}

}  // namespace
}  // namespace foliot::cli

int main(int argc, char** argv) {
  // A file that may grow no more (a quota, a size limit) fails the write, which is then said and
  // undone, instead of ending the program in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  std::ios::sync_with_stdio(false);
  return foliot::cli::run(argc, argv);
}
