#pragma once
// The few values every part of the core shares: the key of a catalogue row, the line break of a
// message, the name of the compaction's temporary file.

#include <cstdint>
#include <string_view>

namespace foliot {

// Catalogue keys are 64-bit; 0 means none.
using Key = std::int64_t;

// What a compaction writes beside the catalogue while it runs.
inline constexpr const char* kCompactionName = "temp.mdb";

namespace texts {

// Lines of a message are joined by the platform's line break.
inline constexpr std::string_view kLineBreak = "\n";

}  // namespace texts

}  // namespace foliot
