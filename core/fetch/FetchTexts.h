#pragma once
// How the progress window says amounts: bytes in the unit a person reads at a glance.

#include <cstdint>
#include <string>

namespace foliot {

// "900 bytes", "12.5 KB", "3.2 MB", "1.07 GB" (1 KB = 1024 bytes).
std::string byteText(std::int64_t bytes);
// byteText per second.
std::string rateText(double bytesPerSecond);
// "12 of 40".
std::string doneText(std::size_t done, std::size_t total);

}  // namespace foliot
