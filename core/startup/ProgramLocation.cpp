/*
 * Derives the program's folder and the catalogue beside it from the executable's path, and joins
 * the arguments into one text.
 */
#include "core/startup/ProgramLocation.h"

#include <filesystem>
#include <system_error>

namespace foliot {

// A failed read gives an empty path, which locateProgram rejects because its name does not match.
std::string currentExecutablePath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::optional<ProgramLocation> locateProgram(const std::string& executablePath) {
  const std::size_t slash = executablePath.rfind('/');
  const std::string name = slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
  if (name != kExecutableName) return std::nullopt;
  ProgramLocation location;
  // A bare foliot gives "."; /foliot gives an empty folder, so the catalogue path is still correct
  // as /FOLIOT.mdb.
  location.programDirectory = slash == std::string::npos ? "." : executablePath.substr(0, slash);
  location.cataloguePath = location.programDirectory + "/" + kCatalogueName;
  return location;
}

std::string joinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace foliot
