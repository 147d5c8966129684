#pragma once
// Only a regular file is read as a listing: a named pipe or a device can keep a read waiting for
// ever (or give bytes without end), and a folder holds no lines.

#include <optional>
#include <string>

namespace foliot {

// Why the path is no regular file ("Is a named pipe, not a file", or the system's reason when it
// cannot be looked at), or nothing when it is one. Looks with stat(), so it never opens the file.
std::optional<std::string> whyNotARegularFile(const std::string& path);

// The same for a file already open.
std::optional<std::string> whyNotARegularFile(int fd);

}  // namespace foliot
