/*
 * Turns byte counts, transfer rates and file counts into short display text. Rates go through
 * byteText, so both pick units and round alike.
 */
#include "core/fetch/FetchTexts.h"

#include <cstdio>

namespace foliot {

std::string byteText(std::int64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  const char* units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  // 1,150,000,000 bytes comes to about 1.07 after three divisions and reads "1.07 GB". TB is the
  // last unit, so larger values stay in it.
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  // Three figures: "1.07 GB", "12.5 KB", "512 KB".
  std::snprintf(text, sizeof text, value < 10 ? "%.2f %s" : value < 100 ? "%.1f %s" : "%.0f %s", value, units[unit]);
  return text;
}

std::string rateText(double bytesPerSecond) {
  return byteText(static_cast<std::int64_t>(bytesPerSecond < 0 ? 0 : bytesPerSecond)) + "/s";
}

std::string doneText(std::size_t done, std::size_t total) {
  return std::to_string(done) + " of " + std::to_string(total);
}

}  // namespace foliot
