#pragma once
// What the fuzz targets share: a broken rule aborts with its description (libFuzzer keeps the
// input as a crash), and one temporary folder per process for the files an input becomes.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace foliot::fuzz {

[[noreturn]] inline void fail(const char* rule, std::string_view detail = {}) {
  std::fprintf(stderr, "\nRULE BROKEN: %s\n", rule);
  if (!detail.empty()) std::fprintf(stderr, "  with: \"%.*s\"\n", static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline void require(bool holds, const char* rule, std::string_view detail = {}) {
  if (!holds) fail(rule, detail);
}

// Created on first use, removed when the process ends normally.
inline const std::filesystem::path& workFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "foliot-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) fail("a temporary folder can be made");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(workFolder(), ignored);
    });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

inline void writeBytes(const std::filesystem::path& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
  out.close();
  require(out.good(), "the input file can be written");
}

inline bool isBlankTrimmed(std::string_view s) { return s.empty() || (s.front() != ' ' && s.back() != ' '); }

inline bool isSubstringOf(std::string_view part, std::string_view whole) {
  return whole.find(part) != std::string_view::npos;
}

}  // namespace foliot::fuzz
