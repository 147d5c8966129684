/*
 * Builds the local path for a remote file out of untrusted names. mirrorPath checks the host,
 * passes each directory and the file name through safeSegment, and gives up on the whole path as
 * soon as one part is refused. The functions work on text alone and do not touch the disk.
 */
#include "core/fetch/MirrorPath.h"

#include <algorithm>
#include <cctype>

namespace foliot {
namespace {

bool validHostName(std::string_view host) {
  // "." and ".." consist of permitted characters, so the test below would let them through as
  // directory names.
  if (host.empty() || host == "." || host == "..") return false;
  return std::all_of(host.begin(), host.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
  });
}

}  // namespace

std::optional<std::string> safeSegment(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return std::nullopt;
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    // A backslash is a separator to the programs the user may copy the tree to.
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '%') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::optional<std::filesystem::path> mirrorPath(const std::filesystem::path& folder, std::string_view host,
                                                const std::vector<std::string>& directories, std::string_view name) {
  if (!validHostName(host)) return std::nullopt;
  std::filesystem::path path = folder / std::string(host);
  for (const std::string& directory : directories) {
    if (directory.empty()) continue;  // "//" in a path is one separator
    const auto segment = safeSegment(directory);
    if (!segment) return std::nullopt;
    // operator/= would drop everything before an absolute right-hand side; a segment cannot be one
    // here, as safeSegment refuses '/'.
    path /= *segment;
  }
  const auto file = safeSegment(name);
  if (!file) return std::nullopt;
  return path / *file;
}

std::filesystem::path partialPath(const std::filesystem::path& file) {
  std::filesystem::path part = file;
  // += appends to the name itself, where /= would add a directory level: "list.zip" becomes
  // "list.zip.part".
  part += ".part";
  return part;
}

}  // namespace foliot
