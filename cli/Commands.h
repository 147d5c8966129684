#pragma once
// The commands of foliot-cli, one file each: each adds its subcommand to the parser and returns
// what runs when that subcommand is given, which returns the exit code.

#include "cli/CliCatalogue.h"

#include <CLI/CLI.hpp>

#include <functional>

namespace foliot::cli {

struct Command {
  CLI::App* parsed;
  std::function<int()> run;
};

Command addImportCommand(CLI::App& app, const CatalogueOptions& catalogue);
Command addSearchCommand(CLI::App& app, const CatalogueOptions& catalogue);
Command addLsCommand(CLI::App& app, const CatalogueOptions& catalogue);
Command addMarkCommand(CLI::App& app, const CatalogueOptions& catalogue, bool mark);
Command addExportCommand(CLI::App& app, const CatalogueOptions& catalogue);
Command addPurgeCommand(CLI::App& app, const CatalogueOptions& catalogue);
Command addCompactCommand(CLI::App& app, const CatalogueOptions& catalogue);
Command addCheckCommand(CLI::App& app, const CatalogueOptions& catalogue);

// A note on standard error, "foliot-cli: " first.
void say(const std::string& text);

}  // namespace foliot::cli
