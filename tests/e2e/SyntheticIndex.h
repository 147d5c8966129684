#pragma once
// Synthetic indexes for the tests of the real program, written by foliot-genindex
// (FOLIOT_GENINDEX, defined by the test targets that use it).

#include "tests/e2e/ProgramRunner.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace foliot::test {

// foliot-genindex's index of the given lines, its "Last Updated" date replaced.
inline void writeIndex(const std::string& path, int lines, unsigned seed, const std::string& lastUpdated = "12/22/26") {
  Launch generate;
  generate.argv = {FOLIOT_GENINDEX, std::to_string(lines), std::to_string(seed)};
  generate.outputFile = path;
  ASSERT_EQ(waitForExit(spawn(generate)), 0);
  std::string text = readFile(path);
  const std::string stamp = "Last Updated: 12/22/26";
  const std::size_t at = text.find(stamp);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, stamp.size(), "Last Updated: " + lastUpdated);
  writeFile(path, text);
}

}  // namespace foliot::test
