// foliot-mkcatalogue PATH: writes a prepared, empty catalogue; never overwrites a file.

#include "core/catalogue/Schema.h"

#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: foliot-mkcatalogue PATH\n");
    return 2;
  }
  try {
    foliot::writePreparedCatalogue(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "foliot-mkcatalogue: %s\n", e.what());
    return 1;
  }
  return 0;
}
