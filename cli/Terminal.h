#pragma once
// Whether a stream goes to a terminal: bars and colour only there, plain text everywhere else.

#include <cstdio>
#include <unistd.h>

namespace foliot::cli {

inline bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

}  // namespace foliot::cli
