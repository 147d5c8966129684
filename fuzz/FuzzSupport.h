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

// YYYY-MM-DD with a year from firstYear to lastYear and a day the month has.
inline bool isIsoDate(const std::string& s, int firstYear, int lastYear) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!digit(s[i])) return false;
  }
  const int year = std::stoi(s.substr(0, 4)), month = std::stoi(s.substr(5, 2)), day = std::stoi(s.substr(8, 2));
  if (year < firstYear || year > lastYear || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= days[month - 1];
}

inline bool isBlankTrimmed(std::string_view s) { return s.empty() || (s.front() != ' ' && s.back() != ' '); }

inline bool isSubstringOf(std::string_view part, std::string_view whole) {
  return whole.find(part) != std::string_view::npos;
}

}  // namespace foliot::fuzz
