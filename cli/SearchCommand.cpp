// foliot-cli search: the search of the file list's search field, one match a line.

#include "cli/Commands.h"
#include "cli/FileRows.h"
#include "core/search/SearchSource.h"

#include <iostream>
#include <map>

namespace foliot::cli {
namespace {

struct SearchOptions {
  std::string term;
  std::optional<std::string> site;
  int limit = 0;
  int order = 0;
  Format format = Format::Text;
};

// The orders of the all-files list, by the names the terminal knows them by.
const std::map<std::string, int> kOrders = {{"name", 0},    {"date", 1},     {"description", 2}, {"local", 3},
                                            {"deleted", 4}, {"retrieve", 5}, {"new", 6}};

// Each key of a search's list in its order, until `take` returns false; how many it gave.
template <typename Take>
int eachKey(SQLite::Database& db, const RecordSource& source, Take take) {
  SQLite::Statement query(db, source.keysQuery);
  for (std::size_t p = 0; p < source.parameters.size(); ++p) query.bind(static_cast<int>(p + 1), source.parameters[p]);
  int given = 0;
  while (query.executeStep()) {
    ++given;
    if (!take(query.getColumn(0).getInt64())) break;
  }
  return given;
}

// A first screen this long is no cheaper than the whole list.
constexpr int kLongestFirstScreen = 1 << 16;

int search(OpenCatalogue& open, const SearchOptions& options) {
  SQLite::Database& db = open.db();
  Key site = 0;
  if (options.site) {
    const auto place = findPlace(db, *options.site);
    if (!place) throw CliFailure("the catalogue has no site " + *options.site);
    site = place->site;
  }
  FileRows rows(db);
  RowWriter out(std::cout, options.format, fileColumns(), fileLine);
  const auto ofTheSite = [&](Key key) {
    Key fileSite = 0;
    auto row = rows.row(key, fileSite);
    return row && (site == 0 || fileSite == site) ? row : std::nullopt;
  };
  // With a limit, the search field's first screens, longer each time, until one holds enough of
  // the site's matches or every match; printed once found, so that nothing is printed twice.
  for (int screen = options.limit; options.limit > 0 && screen <= kLongestFirstScreen; screen *= 4) {
    std::vector<Fields> kept;
    const int given = eachKey(db, searchSource(options.term, options.order, screen, &db), [&](Key key) {
      if (auto row = ofTheSite(key)) kept.push_back(std::move(*row));
      return static_cast<int>(kept.size()) < options.limit;
    });
    if (static_cast<int>(kept.size()) == options.limit || given < screen) {
      for (const Fields& row : kept) out.write(row);
      return kDone;
    }
  }
  // The whole list, each match printed as it is read.
  int written = 0;
  eachKey(db, searchSource(options.term, options.order, &db), [&](Key key) {
    if (auto row = ofTheSite(key)) {
      out.write(*row);
      ++written;
    }
    return options.limit == 0 || written < options.limit;
  });
  return kDone;
}

}  // namespace

Command addSearchCommand(CLI::App& app, const CatalogueOptions& catalogue) {
  auto options = std::make_shared<SearchOptions>();
  CLI::App* sub = app.add_subcommand("search", "List the files whose name, description or notes hold TERM");
  sub->add_option("TERM", options->term, "What the files hold, letter case ignored")->required();
  sub->add_option("--site", options->site, "Only the files of this site");
  sub->add_option("--limit", options->limit, "At most this many matches (0: all)")->check(CLI::NonNegativeNumber);
  sub->add_option("--order", options->order, "The order of the matches")
      ->transform(CLI::CheckedTransformer(kOrders, CLI::ignore_case))
      ->default_str("name");
  sub->add_option("--format", options->format, "text, tsv, csv or json")
      ->transform(CLI::CheckedTransformer(formatNames(), CLI::ignore_case))
      ->default_str("text");
  return {sub, [options, &catalogue] {
            OpenCatalogue open(catalogue, OpenCatalogue::Use::Read);
            return guarded(open, [&] { return search(open, *options); });
          }};
}

}  // namespace foliot::cli
