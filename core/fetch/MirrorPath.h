#pragma once
// Where a fetched file is written: FOLDER/HOST/PATH/NAME, as a mirror lays it out, so that the
// folder import reads it back. Names come from listings, which anyone can write: no name may
// lead out of the chosen folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foliot {

// A name as one safe file name: backslashes, '%', control characters and NUL are
// percent-encoded; "", "." and ".." and names with '/' are refused (none).
std::optional<std::string> safeSegment(std::string_view name);

// FOLDER/HOST/DIRS.../NAME, or none when any part is refused. The host must be a host name.
std::optional<std::filesystem::path> mirrorPath(const std::filesystem::path& folder, std::string_view host,
                                                const std::vector<std::string>& directories, std::string_view name);

// The partial file beside a file being fetched.
std::filesystem::path partialPath(const std::filesystem::path& file);

}  // namespace foliot
