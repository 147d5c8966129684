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

int search(OpenCatalogue& open, const SearchOptions& options) {
  SQLite::Database& db = open.db();
  Key site = 0;
  if (options.site) {
    const auto place = findPlace(db, *options.site);
    if (!place) throw CliFailure("the catalogue has no site " + *options.site);
    site = place->site;
  }
  // With a site to keep, matches of other sites are passed over: the first screen is not enough.
  const RecordSource source = options.limit > 0 && site == 0 ? searchSource(options.term, options.order, options.limit, &db)
                                                              : searchSource(options.term, options.order, &db);
  SQLite::Statement keys(db, source.keysQuery);
  for (std::size_t p = 0; p < source.parameters.size(); ++p) keys.bind(static_cast<int>(p + 1), source.parameters[p]);
  FileRows rows(db);
  RowWriter out(std::cout, options.format, fileColumns(), fileLine);
  int written = 0;
  while ((options.limit <= 0 || written < options.limit) && keys.executeStep()) {
    Key fileSite = 0;
    const auto row = rows.row(keys.getColumn(0).getInt64(), fileSite);
    if (!row || (site != 0 && fileSite != site)) continue;
    out.write(*row);
    ++written;
  }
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
