// foliot-genindex LINES [SEED]: writes a synthetic index of LINES file lines to standard output,
// with the star header of a real listing, 8.3 names and YYMMDD dates. The same seed gives the
// same file.

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr const char* kWords[] = {
    "Windows", "utility", "shareware", "game",        "font",    "driver",   "editor",    "viewer",
    "screen",  "saver",   "icons",     "sound",       "player",  "graphics", "converter", "backup",
    "disk",    "manager", "printer",   "network",     "clock",   "calendar", "database",  "spreadsheet",
    "text",    "help",    "file",      "compression", "archive", "demo",     "version",   "update",
    "patch",   "toolkit", "library",   "source",      "code",    "Visual",   "Basic",     "DLL"};
constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);
constexpr const char* kExtensions[] = {"ZIP", "EXE", "TXT", "LZH", "ARC", "DOC"};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: foliot-genindex LINES [SEED]\n");
    return 2;
  }
  const long lines = std::strtol(argv[1], nullptr, 10);
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1234u;
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> word(0, kWordCount - 1);
  std::uniform_int_distribution<int> wordsInDescription(1, 8), year(0, 9), month(1, 12), day(1, 28), ext(0, 5);

  std::printf("**  Index of Synthetic files in ~ftp/pub/synthetic at ftp.example.org [192.0.2.1]  **\n");
  std::printf("**  Last Updated: 12/22/26  **\n\n");
  std::string description;
  for (long i = 0; i < lines; ++i) {
    description.clear();
    for (int w = wordsInDescription(random); w > 0; --w) {
      if (!description.empty()) description += ' ';
      description += kWords[word(random)];
    }
    // Names are unique: a base-36 counter in eight characters.
    char name[9];
    long n = i;
    for (int c = 7; c >= 0; --c) {
      name[c] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36];
      n /= 36;
    }
    name[8] = '\0';
    std::printf("%s.%s    9%d%02d%02d  %s\n", name, kExtensions[ext(random)], year(random), month(random), day(random),
                description.c_str());
  }
  return 0;
}
