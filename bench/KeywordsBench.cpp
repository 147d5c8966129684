// foliot-keywords-bench: "Refresh All" of the keyword index over a large catalogue.
//
//   foliot-keywords-bench fill CATALOGUE FILES WORDS SAMPLE_FILE [SEED]
//       Fills a prepared, empty catalogue (from foliot-mkcatalogue) with FILES synthetic files
//       and WORDS keyword entries, and writes to SAMPLE_FILE the keys of ten entries spread
//       from the common words to the rare ones, all of plain ASCII letters (the words on which
//       SQLite's lower() folds letter case as the keyword index does).
//   foliot-keywords-bench refresh CATALOGUE [RUNS]
//       Opens the catalogue as the program does, loads the keyword list as the Index page does,
//       and runs refreshAllKeywords RUNS times (default 1) with a progress that does nothing,
//       printing the wall-clock seconds of each run and the page cache size (PRAGMA
//       cache_size) the refresh ran with.
//   foliot-keywords-bench check-accented CATALOGUE [WORDS]
//       For up to WORDS (default 3) entries whose word has a letter outside ASCII, compares the
//       links the refresh wrote with those of one SQL statement per word that matches by
//       instr() over a fold of its own (ASCII and the Latin letters of Windows-1252, written
//       here from the code points, not with the program's case folding). Exits 1 on a
//       difference.
//
// The synthetic catalogue: descriptions of 2 to 9 words drawn from a vocabulary of 20,000
// words with a Zipf-like choice (the word of rank r about 1/(r + 2.7) of the time), a fifth of
// them small words (for, the, ...), in lower case, capitalised or in capitals; a few dozen of
// the vocabulary's words have accented letters. 8.3 names in capitals made from a word of the
// vocabulary. userdsc repeats the description as the import writes it, except for 6 % of the
// files with a text of the user's own and 2 % without one; 3 % of the files have notes.
// The entries are WORDS distinct words of the vocabulary, chosen with the same Zipf-like
// weights without replacement: the most common words nearly all, then fewer and fewer of
// the rarer ones. The same seed gives the same catalogue.

#include "core/Workspace.h"
#include "core/keywords/KeywordIndex.h"
#include "core/mainwindow/MainWindowData.h"
#include "core/ports/WorkProgress.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using namespace foliot;

// Words of software archives, the head of the vocabulary.
constexpr const char* kCommonWords[] = {
    "windows",    "utility",    "shareware",  "game",        "font",      "driver",    "editor",    "viewer",
    "screen",     "saver",      "icons",      "sound",       "player",    "graphics",  "converter", "backup",
    "disk",       "manager",    "printer",    "network",     "clock",     "calendar",  "database",  "spreadsheet",
    "text",       "help",       "file",       "compression", "archive",   "demo",      "version",   "update",
    "patch",      "toolkit",    "library",    "source",      "code",      "visual",    "basic",     "dll",
    "modem",      "terminal",   "kermit",     "zmodem",      "xmodem",    "ansi",      "bbs",       "door",
    "doom",       "tetris",     "chess",      "puzzle",      "arcade",    "adventure", "sprite",    "midi",
    "wave",       "gif",        "jpeg",       "bitmap",      "paint",     "draw",      "clipart",   "animation",
    "mouse",      "keyboard",   "joystick",   "scanner",     "fax",       "mail",      "internet",  "browser",
    "winsock",    "ftp",        "telnet",     "gopher",      "usenet",    "news",      "reader",    "html",
    "compiler",   "assembler",  "debugger",   "pascal",      "fortran",   "cobol",     "lisp",      "prolog",
    "modula",     "tutorial",   "menu",       "shell",       "dos",       "os2",       "unix",      "linux",
    "amiga",      "atari",      "macintosh",  "memory",      "cache",     "virus",     "scan",      "antivirus",
    "encryption", "password",   "security",   "accounting",  "finance",   "tax",       "recipe",    "bible",
    "astronomy",  "chemistry",  "math",       "statistics",  "physics",   "music",     "guitar",    "piano",
    "language",   "dictionary", "spell",      "checker",     "thesaurus", "word",      "processor", "desktop",
    "publishing", "label",      "envelope",   "address",     "phone",     "organizer", "diary",     "timer",
    "alarm",      "benchmark",  "diagnostic", "monitor",     "vga",       "svga",      "ega",       "cga",
    "hercules",   "sound",      "blaster",    "adlib",       "cdrom",     "tape",      "floppy",    "format",
    "copy",       "delete",     "undelete",   "recover",     "repair",    "optimize",  "defrag",    "tools",
    "install",    "setup",      "uninstall",  "registry",    "ini",       "config",    "batch",     "script",
    "macro",      "template",   "calculator", "converter",   "currency",  "weather",   "map",       "atlas",
    "flight",     "simulator",  "racing",     "pinball",
};
// Words with letters outside ASCII (UTF-8), in lower case.
constexpr const char* kAccentedWords[] = {
    "\xc3\xa9"
    "diteur",  // éditeur
    "fran\xc3\xa7"
    "ais",  // français
    "\xc3\xbc"
    "bersetzer",               // übersetzer
    "caf\xc3\xa9",             // café
    "r\xc3\xa9sum\xc3\xa9",    // résumé
    "na\xc3\xafve",            // naïve
    "\xc5\x93uvre",            // œuvre
    "\xc3\xa5ngstr\xc3\xb6m",  // ångström
    "\xc5\xa1koda",            // škoda
    "\xc5\xbeurnal",           // žurnal
    "m\xc3\xbcller",           // müller
    "se\xc3\xb1"
    "al",                   // señal
    "a\xc3\xa7\xc3\xa3o",   // ação
    "d\xc3\xa9p\xc3\xb4t",  // dépôt
    "t\xc3\xa9l\xc3\xa9"
    "charger",  // télécharger
    "donn\xc3\xa9"
    "es",              // données
    "syst\xc3\xa8me",  // système
    "fen\xc3\xaatre",  // fenêtre
    "l\xc3\xb8sning",  // løsning
    "\xc3\xb6"
    "ffnen",  // öffnen
    "gr\xc3\xb6\xc3\x9f"
    "e",           // größe
    "ha\xc3\xbf",  // haÿ
    "\xc3\xa0"
    "propos",  // àpropos
    "\xc3\xa6"
    "ble",  // æble
    "\xc3\xb0"
    "ing",  // ðing
    "\xc3\xbe"
    "ing",                  // þing
    "\xc3\xadndice",        // índice
    "\xc3\xb3rg\xc3\xa3o",  // órgão
    "\xc3\xbanico",         // único
    "m\xc3\xa9moire",       // mémoire
};
constexpr const char* kSmallWords[] = {"for", "the", "and", "with", "of", "to", "in", "a", "from", "by"};
constexpr const char* kExtensions[] = {"ZIP", "EXE", "TXT", "LZH", "ARC", "DOC"};
constexpr std::size_t kVocabularySize = 20000;
constexpr std::size_t kSites = 10;
constexpr std::size_t kDirectoriesPerSite = 100;

// A number below n.
unsigned below(std::mt19937& random, std::size_t n) { return static_cast<unsigned>(random() % n); }

template <typename T, std::size_t N>
constexpr std::size_t countOf(const T (&)[N]) {
  return N;
}

// Capitals of the letters the vocabulary uses: ASCII, à-þ (not ÷), ÿ, š, œ, ž.
std::string upperCased(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const auto d = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 32);
    } else if (c == 0xC3 && d >= 0xA0 && d <= 0xBE && d != 0xB7) {
      out += static_cast<char>(c);
      out += static_cast<char>(d - 0x20);
      ++i;
    } else if (c == 0xC3 && d == 0xBF) {
      out += "\xc5\xb8";
      ++i;
    } else if (c == 0xC5 && (d == 0xA1 || d == 0x93 || d == 0xBE)) {
      out += static_cast<char>(c);
      out += static_cast<char>(d - 1);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string capitalised(const std::string& s) {
  if (s.empty()) return s;
  const std::size_t first = static_cast<unsigned char>(s[0]) < 0x80 ? 1 : 2;
  return upperCased(s.substr(0, first)) + s.substr(first);
}

bool isAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The vocabulary in rank order: the words of software archives first, then made-up words of
// one to three syllables, four to twelve letters; the accented words at random ranks among the first 3,000.
std::vector<std::string> makeVocabulary(std::mt19937& random) {
  std::vector<std::string> words;
  std::unordered_set<std::string> seen;
  for (const char* w : kCommonWords) {
    if (seen.insert(w).second) words.emplace_back(w);
  }
  std::shuffle(words.begin(), words.end(), random);
  static const char* const onsets[] = {"b", "c", "d", "f",  "g",  "h",  "k",  "l",  "m",  "n",  "p",  "r",  "s", "t",
                                       "v", "w", "z", "br", "cr", "dr", "gl", "pl", "st", "tr", "sh", "ch", "th"};
  static const char* const vowels[] = {"a", "e", "i", "o", "u", "ai", "ou", "ea", "y"};
  static const char* const codas[] = {"", "", "", "n", "r", "s", "t", "x", "m", "l", "ck"};
  std::discrete_distribution<int> syllables({0, 1, 5, 3});  // mostly two, some three, a few one
  const std::size_t madeUp = kVocabularySize - countOf(kAccentedWords);
  while (words.size() < madeUp) {
    std::string w;
    for (int s = syllables(random); s > 0; --s) {
      w += onsets[below(random, countOf(onsets))];
      w += vowels[below(random, countOf(vowels))];
      w += codas[below(random, countOf(codas))];
    }
    if (w.size() >= 4 && w.size() <= 12 && seen.insert(w).second) words.push_back(std::move(w));
  }
  for (const char* w : kAccentedWords) {
    const std::size_t rank = 50 + below(random, 2950);
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(rank), w);
  }
  return words;
}

std::vector<double> zipfWeights(std::size_t n) {
  std::vector<double> w(n);
  for (std::size_t r = 0; r < n; ++r) w[r] = 1.0 / (static_cast<double>(r) + 2.7);
  return w;
}

class Generator {
 public:
  Generator(unsigned seed)
      : random_(seed),
        vocabulary_(makeVocabulary(random_)),
        weights_(zipfWeights(vocabulary_.size())),
        rank_(weights_.begin(), weights_.end()) {}

  const std::vector<std::string>& vocabulary() const { return vocabulary_; }
  const std::vector<double>& weights() const { return weights_; }
  std::mt19937& random() { return random_; }

  std::string text(int minWords, int maxWords) {
    std::string out;
    const int words = std::uniform_int_distribution<int>(minWords, maxWords)(random_);
    for (int i = 0; i < words; ++i) {
      if (!out.empty()) out += ' ';
      const unsigned roll = below(random_, 100);
      if (roll < 20) {
        out += kSmallWords[below(random_, countOf(kSmallWords))];
      } else if (roll < 24) {
        out += "v" + std::to_string(1 + below(random_, 6)) + "." + std::to_string(below(random_, 10));
      } else {
        const std::string& w = vocabulary_[rank_(random_)];
        const unsigned caseRoll = below(random_, 100);
        out += caseRoll < 55 ? w : caseRoll < 90 ? capitalised(w) : upperCased(w);
      }
    }
    return out;
  }

  // An 8.3 name in capitals: up to six ASCII letters of a word, two digits, an extension.
  std::string name() {
    std::string stem;
    for (const char c : vocabulary_[rank_(random_)]) {
      if (c >= 'a' && c <= 'z' && stem.size() < 6) stem += static_cast<char>(c - 32);
    }
    while (stem.size() < 3) stem += 'X';
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02u", below(random_, 100));
    return stem + digits + "." + kExtensions[below(random_, countOf(kExtensions))];
  }

  std::string date() {
    char out[11];
    std::snprintf(out, sizeof out, "%04u-%02u-%02u", 1990 + below(random_, 10), 1 + below(random_, 12),
                  1 + below(random_, 28));
    return out;
  }

 private:
  std::mt19937 random_;
  std::vector<std::string> vocabulary_;
  std::vector<double> weights_;
  std::discrete_distribution<std::size_t> rank_;
};

int fill(const std::string& path, std::int64_t files, std::size_t wordCount, const std::string& samplePath,
         unsigned seed) {
  Generator gen(seed);
  SQLite::Database db(path, SQLite::OPEN_READWRITE);
  if (db.execAndGet("SELECT count(*) FROM file").getInt64() != 0 ||
      db.execAndGet("SELECT count(*) FROM \"Index\"").getInt64() != 0) {
    std::fprintf(stderr, "%s is not an empty catalogue\n", path.c_str());
    return 2;
  }
  // Only the making of the catalogue runs this way; the refresh opens it as the program does.
  db.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -524288;");
  SQLite::Transaction transaction(db);
  {
    SQLite::Statement site(db, "INSERT INTO site (site, ipname, description) VALUES (?, ?, ?)");
    SQLite::Statement dir(db, "INSERT INTO directory (directory, site, above, name, dsc) VALUES (?, ?, 0, ?, ?)");
    for (std::size_t s = 1; s <= kSites; ++s) {
      site.bind(1, static_cast<std::int64_t>(s));
      site.bind(2, "ftp" + std::to_string(s) + ".example.org");
      site.bind(3, gen.text(2, 5));
      site.exec();
      site.reset();
      for (std::size_t d = 0; d < kDirectoriesPerSite; ++d) {
        dir.bind(1, static_cast<std::int64_t>((s - 1) * kDirectoriesPerSite + d + 1));
        dir.bind(2, static_cast<std::int64_t>(s));
        dir.bind(3, "dir" + std::to_string(d));
        dir.bind(4, gen.text(2, 5));
        dir.exec();
        dir.reset();
      }
    }
  }
  SQLite::Statement file(db,
                         "INSERT INTO file (directory, site, name, date, dsc, userdsc, notes, new) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, -1)");
  const std::int64_t directories = static_cast<std::int64_t>(kSites * kDirectoriesPerSite);
  const std::int64_t perDirectory = std::max<std::int64_t>(1, (files + directories - 1) / directories);
  for (std::int64_t i = 0; i < files; ++i) {
    const std::int64_t directory = std::min(directories - 1, i / perDirectory);
    const std::string dsc = gen.text(2, 9);
    file.bind(1, directory + 1);
    file.bind(2, directory / static_cast<std::int64_t>(kDirectoriesPerSite) + 1);
    file.bind(3, gen.name());
    file.bind(4, gen.date());
    file.bind(5, dsc);
    const unsigned userRoll = below(gen.random(), 100);
    if (userRoll < 92) {
      file.bind(6, dsc);
    } else if (userRoll < 98) {
      file.bind(6, gen.text(3, 12));
    } else {
      file.bind(6);
    }
    if (below(gen.random(), 100) < 3) {
      file.bind(7, gen.text(4, 20));
    } else {
      file.bind(7);
    }
    file.exec();
    file.reset();
  }

  // WORDS distinct words, weighted by rank, without replacement: the largest u^(1/w).
  const auto& vocabulary = gen.vocabulary();
  const auto& weights = gen.weights();
  wordCount = std::min(wordCount, vocabulary.size());
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::pair<double, std::size_t>> keyed;
  for (std::size_t r = 0; r < vocabulary.size(); ++r) keyed.emplace_back(std::log(unit(gen.random())) / weights[r], r);
  std::partial_sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(wordCount), keyed.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::size_t> chosen;
  for (std::size_t k = 0; k < wordCount; ++k) chosen.push_back(keyed[k].second);
  std::shuffle(chosen.begin(), chosen.end(), gen.random());  // entries in no particular order

  SQLite::Statement entry(db, "INSERT INTO \"Index\" (word) VALUES (?)");
  std::vector<std::pair<std::size_t, std::int64_t>> rankEntry;  // rank, entry key
  for (const std::size_t r : chosen) {
    const unsigned caseRoll = below(gen.random(), 100);
    const std::string& w = vocabulary[r];
    entry.bind(1, caseRoll < 70 ? w : caseRoll < 95 ? capitalised(w) : upperCased(w));
    entry.exec();
    entry.reset();
    rankEntry.emplace_back(r, db.getLastInsertRowid());
  }
  transaction.commit();

  // Ten entries from the most common chosen word to the rarest, at the 5th, 15th, ... 95th
  // percentile of rank; the nearest ASCII word when the one there is not.
  std::sort(rankEntry.begin(), rankEntry.end());
  std::ofstream sample(samplePath);
  std::set<std::size_t> taken;
  std::printf("vocabulary %zu words, %zu of them accented; %zu entries\nsample words (rank, entry, word):\n",
              vocabulary.size(), countOf(kAccentedWords), wordCount);
  for (std::size_t q = 0; q < 10 && q < wordCount; ++q) {
    const std::size_t at = (2 * q + 1) * wordCount / 20;
    for (std::size_t step = 0; step < wordCount; ++step) {
      const std::size_t candidates[] = {at + step, at - step};
      bool found = false;
      for (const std::size_t c : candidates) {
        if (c < wordCount && !taken.count(c) && isAscii(vocabulary[rankEntry[c].first])) {
          taken.insert(c);
          sample << rankEntry[c].second << '\n';
          std::printf("  %6zu %6lld %s\n", rankEntry[c].first, static_cast<long long>(rankEntry[c].second),
                      vocabulary[rankEntry[c].first].c_str());
          found = true;
          break;
        }
      }
      if (found) break;
    }
  }
  return sample ? 0 : 1;
}

// Does nothing, except that the first time the gauge shows, which is inside the refresh's
// transaction just before the pass over the files, it reads the page cache size the refresh
// runs with: the floor in bench/keywords.sh gives the sqlite3 shell the same.
class SilentProgress : public WorkProgress {
 public:
  explicit SilentProgress(SQLite::Database& db) : db_(db) {}
  void setGauge(bool visible, std::int64_t, std::int64_t) override {
    if (visible && !cacheSize) cacheSize = db_.execAndGet("PRAGMA cache_size").getInt64();
  }
  void yieldToWindowSystem() override {}
  std::optional<std::int64_t> cacheSize;

 private:
  SQLite::Database& db_;
};

int refresh(const std::string& path, int runs) {
  Workspace ws;
  ws.catalogue = std::make_unique<Catalogue>(path);
  ws.attachDataSources();
  connectDataSources(ws);
  loadKeywordList(ws.data, ws.window());
  SilentProgress progress(ws.catalogue->db());
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    refreshAllKeywords(ws, progress);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("refresh all %d: %.3f s\n", run + 1, took.count());
  }
  if (progress.cacheSize)
    std::printf("page cache during the refresh: cache_size %lld\n", static_cast<long long>(*progress.cacheSize));
  return 0;
}

// The fold of the check, from the code points: A-Z, U+00C0-U+00DE but U+00D7, Š Œ Ž to the
// next code point, Ÿ to ÿ.
std::string checkFold(const std::string& s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp = c;
    std::size_t len = 1;
    if (c >= 0xC0 && c < 0xE0 && i + 1 < s.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      len = 2;
    }
    std::uint32_t folded = cp;
    if (cp >= 'A' && cp <= 'Z') folded = cp + 32;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) folded = cp + 32;
    if (cp == 0x160 || cp == 0x152 || cp == 0x17D) folded = cp + 1;
    if (cp == 0x178) folded = 0xFF;
    if (folded == cp) {
      out.append(s, i, len);
    } else if (folded < 0x80) {
      out += static_cast<char>(folded);
    } else {
      out += static_cast<char>(0xC0 | (folded >> 6));
      out += static_cast<char>(0x80 | (folded & 0x3F));
    }
    i += len;
  }
  return out;
}

void foldFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const std::string folded = checkFold(std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))));
  sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

int checkAccented(const std::string& path, int limit) {
  SQLite::Database db(path, SQLite::OPEN_READONLY);
  if (sqlite3_create_function(db.getHandle(), "check_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                              foldFunction, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot register check_fold\n");
    return 2;
  }
  std::vector<std::pair<std::int64_t, std::string>> entries;
  SQLite::Statement words(db, "SELECT entry, word FROM \"Index\" WHERE word <> '' ORDER BY entry");
  while (words.executeStep()) {
    const std::string w = words.getColumn(1).getString();
    if (!isAscii(w)) entries.emplace_back(words.getColumn(0).getInt64(), w);
  }
  if (entries.empty()) {
    std::fprintf(stderr, "FAIL: no entry has an accented word\n");
    return 1;
  }
  SQLite::Statement expected(db,
                             "SELECT f.file FROM file f WHERE instr(check_fold(f.name), check_fold(?1)) > 0 OR "
                             "instr(check_fold(f.dsc), check_fold(?1)) > 0 OR instr(check_fold(f.userdsc), "
                             "check_fold(?1)) > 0 OR instr(check_fold(f.notes), check_fold(?1)) > 0");
  SQLite::Statement actual(db, "SELECT File FROM IndexLink WHERE \"Index\" = ?");
  int status = 0;
  for (std::size_t k = 0; k < entries.size() && static_cast<int>(k) < limit; ++k) {
    std::multiset<std::int64_t> want, got;
    expected.bind(1, entries[k].second);
    while (expected.executeStep()) want.insert(expected.getColumn(0).getInt64());
    expected.reset();
    actual.bind(1, entries[k].first);
    while (actual.executeStep()) got.insert(actual.getColumn(0).getInt64());
    actual.reset();
    // Files whose text holds the word with another letter case than the entry's: what lower()
    // alone would miss.
    std::size_t otherCase = 0;
    SQLite::Statement plain(db,
                            "SELECT count(*) FROM file f WHERE instr(f.name, ?1) > 0 OR instr(f.dsc, ?1) > 0 OR "
                            "instr(f.userdsc, ?1) > 0 OR instr(f.notes, ?1) > 0");
    plain.bind(1, entries[k].second);
    plain.executeStep();
    otherCase = want.size() - static_cast<std::size_t>(plain.getColumn(0).getInt64());
    std::printf(
        "accented entry %lld [%s]: %zu links, %zu files by the check's fold (%zu only with another letter case)\n",
        static_cast<long long>(entries[k].first), entries[k].second.c_str(), got.size(), want.size(), otherCase);
    if (got != want) {
      std::fprintf(stderr, "FAIL: the links of entry %lld [%s] differ from the check's files\n",
                   static_cast<long long>(entries[k].first), entries[k].second.c_str());
      status = 1;
    }
  }
  return status;
}

int usage() {
  std::fprintf(stderr,
               "usage: foliot-keywords-bench fill CATALOGUE FILES WORDS SAMPLE_FILE [SEED]\n"
               "       foliot-keywords-bench refresh CATALOGUE [RUNS]\n"
               "       foliot-keywords-bench check-accented CATALOGUE [WORDS]\n");
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) return usage();
  const std::string command = argv[1];
  try {
    if (command == "fill" && (argc == 6 || argc == 7)) {
      return fill(argv[2], std::strtoll(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10), argv[5],
                  argc == 7 ? static_cast<unsigned>(std::strtoul(argv[6], nullptr, 10)) : 1234u);
    }
    if (command == "refresh" && argc <= 4) return refresh(argv[2], argc == 4 ? std::atoi(argv[3]) : 1);
    if (command == "check-accented" && argc <= 4) return checkAccented(argv[2], argc == 4 ? std::atoi(argv[3]) : 3);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "foliot-keywords-bench: %s\n", e.what());
    return 1;
  }
  return usage();
}
