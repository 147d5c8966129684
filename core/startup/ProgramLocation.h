#pragma once
// Where the program lives: the folder of the executable, which holds the catalogue too.

#include <optional>
#include <string>

namespace foliot {

inline constexpr const char* kExecutableName = "foliot";
inline constexpr const char* kCatalogueName = "FOLIOT.mdb";

struct ProgramLocation {
  std::string programDirectory;  // without a trailing slash; "" for the root folder
  std::string cataloguePath;
};

// The running executable's own path, from /proc/self/exe.
std::string currentExecutablePath();

// No value when the executable's own file name is not exactly "foliot".
std::optional<ProgramLocation> locateProgram(const std::string& executablePath);

// The arguments after the program name, joined with one blank: the command line is one text.
std::string joinCommandLine(int argc, const char* const* argv);

}  // namespace foliot
