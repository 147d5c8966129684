#pragma once
// Running the real foliot-cli beside a real foliot in a program folder of its own: its exit
// code, standard output and standard error, each kept apart.

#include "tests/e2e/ProgramRunner.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace foliot::test {

struct CliResult {
  int code = -1;
  std::string out;
  std::string err;
  std::vector<std::string> outLines() const {
    std::vector<std::string> lines;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
};

class CliFolder : public ProgramFolder {
 public:
  CliFolder() {
    install("foliot");
    cli = dir.file("foliot-cli");
    std::filesystem::copy_file(FOLIOT_CLI_BINARY, cli, std::filesystem::copy_options::overwrite_existing);
  }

  // foliot-cli with these arguments on the folder's catalogue (unless told otherwise).
  CliResult runCli(std::vector<std::string> args, bool withCatalogue = true, const std::string& program = "") {
    if (withCatalogue) args.insert(args.begin(), {"--catalogue", catalogue()});
    return runProgram(program.empty() ? cli : program, args);
  }

  CliResult runProgram(const std::string& program, const std::vector<std::string>& args,
                       std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    // The shell only parts the two streams; every argument goes through as one word of its own.
    Launch launch;
    launch.argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >\"$FOLIOT_TEST_OUT\" 2>\"$FOLIOT_TEST_ERR\"", program};
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    launch.env = {"FOLIOT_TEST_OUT=" + dir.file("cli.out"), "FOLIOT_TEST_ERR=" + dir.file("cli.err")};
    launch.fileSizeLimit = fileSizeLimit;
    CliResult result;
    result.code = waitForExit(spawn(launch));
    result.out = readFile(dir.file("cli.out"));
    result.err = readFile(dir.file("cli.err"));
    return result;
  }

  std::string cli;
};

}  // namespace foliot::test
