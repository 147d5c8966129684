/*
 * Takes remote addresses apart, checks them and puts them together again. parseRemoteAddress is
 * the gate: fileAddress passes its base through it, and the other functions work on the
 * RemoteAddress it yields, relying on a path that starts with '/'. The path stays percent-encoded
 * inside RemoteAddress; it is decoded only when segments are read out, and names are encoded when
 * fileAddress appends them. Refusals come back as text in ParsedAddress, not as exceptions.
 */
#include "core/fetch/RemoteAddress.h"

#include "core/exports/Exports.h"

#include <algorithm>
#include <cctype>

namespace foliot {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool hasControlOrBlank(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    // Without the cast a byte above 0x7F could be negative where char is signed and would count as
    // a control character.
    const auto c = static_cast<unsigned char>(ch);
    return c <= 0x20 || c == 0x7F;
  });
}

bool validHost(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') return host.back() == ']' && host.size() > 2;  // an IPv6 literal
  return std::all_of(host.begin(), host.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || c == '.' || c == '-' || c == '_';
  });
}

ParsedAddress refused(std::string why) { return {std::nullopt, std::move(why)}; }

// Splits before decoding, so an encoded slash stays inside its segment: "/a%2Fb/c" gives "", "a/b"
// and "c". A slash at the end adds no empty segment.
std::vector<std::string> pathSegments(const std::string& path) {
  std::vector<std::string> segments;
  std::size_t at = 0;
  while (at < path.size()) {
    const std::size_t slash = path.find('/', at);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    segments.push_back(percentDecoded(std::string_view(path).substr(at, end - at)));
    at = end + 1;
  }
  return segments;
}

}  // namespace

std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must be there and be hexadecimal, so stoi cannot fail below; anything else, such
    // as "100%" or "%zz", is kept as written. Decoding is done once: "%2541" gives "%41".
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

ParsedAddress parseRemoteAddress(std::string_view text) {
  const std::size_t colon = text.find("://");
  if (colon == std::string_view::npos) return refused("it is no ftp://, http:// or https:// address");
  const std::string scheme = lower(text.substr(0, colon));
  if (scheme != "ftp" && scheme != "http" && scheme != "https") {
    return refused("only ftp://, http:// and https:// addresses are fetched");
  }
  if (hasControlOrBlank(text)) return refused("the address holds blanks or control characters");
  const std::string_view rest = text.substr(colon + 3);
  const std::size_t pathStart = std::min(rest.find_first_of("/?#"), rest.size());
  const std::string_view authority = rest.substr(0, pathStart);
  // A password in an address would end up in the catalogue or a log; FTP is anonymous.
  if (authority.find('@') != std::string_view::npos)
    return refused("addresses with a user name or password are not kept");
  RemoteAddress address;
  address.scheme = scheme;
  std::string_view host = authority;
  const std::size_t portColon = authority.rfind(':');
  // A colon with a ']' after it belongs to an IPv6 literal: "[::1]" has no port, while
  // "[::1]:8080" has port 8080.
  if (portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
    host = authority.substr(0, portColon);
    address.port = std::string(authority.substr(portColon + 1));
    // Only the form is checked, one to five digits; the port stays text and is not converted to a
    // number.
    if (address.port.empty() || address.port.size() > 5 ||
        !std::all_of(address.port.begin(), address.port.end(), [](unsigned char c) { return std::isdigit(c); })) {
      return refused("the address has no valid port");
    }
  }
  if (!validHost(host)) return refused("the address names no valid host");
  address.host = lower(host);
  std::string_view path = rest.substr(pathStart);
  path = path.substr(0, std::min(path.find('#'), path.size()));
  address.path = path.empty() || path.front() != '/' ? "/" + std::string(path) : std::string(path);
  return {address, {}};
}

std::vector<std::string> directorySegments(const RemoteAddress& address) {
  // The query goes first, since a slash in it would be taken for the last separator:
  // "/a/get?f=x/y" has the directory "a" and the file "get".
  const std::string path = address.path.substr(0, std::min(address.path.find('?'), address.path.size()));
  const std::size_t last = path.rfind('/');
  std::vector<std::string> segments = pathSegments(path.substr(0, last));
  // Removes the empty segment before the leading '/' and those that a doubled slash leaves.
  segments.erase(std::remove(segments.begin(), segments.end(), std::string()), segments.end());
  return segments;
}

std::string lastSegment(const RemoteAddress& address) {
  const std::string path = address.path.substr(0, std::min(address.path.find('?'), address.path.size()));
  return percentDecoded(path.substr(path.rfind('/') + 1));
}

ParsedAddress fileAddress(std::string_view base, const std::vector<std::string>& directories, std::string_view name) {
  ParsedAddress parsed = parseRemoteAddress(base);
  if (!parsed.address) return parsed;
  // A reference into parsed: setting its path below changes the value that is returned.
  RemoteAddress& address = *parsed.address;
  if (address.path.find('?') != std::string::npos) return refused("a mirror address cannot hold a query");
  if (name.empty() || name == "." || name == "..") return refused("the file has no name");
  std::string path = address.path;
  if (path.back() != '/') path += '/';
  for (const std::string& segment : directories) {
    if (segment.empty()) continue;
    // Sent as written, ".." would climb on the server: no listing names a directory so.
    if (segment == "." || segment == "..") return refused("its path climbs out of its directory");
    path += percentEncoded(segment) + "/";
  }
  address.path = path + percentEncoded(name);
  return parsed;
}

std::string addressText(const RemoteAddress& address) {
  return address.scheme + "://" + address.host + (address.port.empty() ? "" : ":" + address.port) + address.path;
}

}  // namespace foliot
