#pragma once
// Addresses of remote files: only ftp, http and https are fetched, whatever a listing or a
// site's mirror field says, and every name from a catalogue is percent-encoded into its path.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foliot {

struct RemoteAddress {
  std::string scheme;  // "ftp", "http" or "https", in lower case
  std::string host;    // without user, password or port
  std::string port;    // "" when the scheme's own
  std::string path;    // as written, from the first '/' on ("/" when none)
};

// The address parsed, or why it cannot be fetched.
struct ParsedAddress {
  std::optional<RemoteAddress> address;
  std::string refusal;  // set when address is not
};

// Refuses other schemes, user names and passwords in the address, control characters and
// blanks, and addresses without a host.
ParsedAddress parseRemoteAddress(std::string_view text);

// The directory segments of an address's path, percent-decoded; the last segment (the file's
// name, or "" when the path ends in '/') is left out.
std::vector<std::string> directorySegments(const RemoteAddress& address);
// The last segment of the path, percent-decoded ("" for a directory address).
std::string lastSegment(const RemoteAddress& address);

// The address of a catalogued file: base is the site's mirror ("https://host/cica/") or
// "ftp://HOST"; each directory segment and the name are percent-encoded onto its path.
ParsedAddress fileAddress(std::string_view base, const std::vector<std::string>& directories, std::string_view name);

// "scheme://host[:port]path", as libcurl is given it.
std::string addressText(const RemoteAddress& address);

std::string percentDecoded(std::string_view text);

}  // namespace foliot
