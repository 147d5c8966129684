// foliot-cli ls: the sites, a site's top directories, or a directory's subdirectories and files.

#include "cli/Commands.h"
#include "cli/FileRows.h"

#include <iostream>

namespace foliot::cli {
namespace {

struct LsOptions {
  std::string place;
  Format format = Format::Text;
};

const std::vector<std::string> kColumns = {"kind", "name", "date", "description", "new", "deleted", "retrieve"};

// `KNDR  NAME  DATE  DESCRIPTION`: the kind (s site, d directory, - file), then N, D and R for
// new, deleted and marked for retrieval, or '-'.
std::string entryLine(const Fields& row) {
  const char kind = row[0] == "site" ? 's' : row[0] == "directory" ? 'd' : '-';
  std::string flags{kind, row[4] == "1" ? 'N' : '-', row[5] == "1" ? 'D' : '-', row[6] == "1" ? 'R' : '-'};
  return flags + "  " + oneLine(row[1]) + (kind == 'd' ? "/" : "") + "  " + textField(row[2]) + "  " +
         textField(row[3]);
}

// Each row of the query as kind, name, date, description and the three flags.
void listRows(SQLite::Statement& query, RowWriter& out, const std::string& kind) {
  while (query.executeStep()) {
    Fields row{kind};
    for (int c = 0; c < query.getColumnCount(); ++c) {
      row.push_back(c < 3 ? query.getColumn(c).getString() : flag(query.getColumn(c)));
    }
    out.write(row);
  }
}

int list(OpenCatalogue& open, const LsOptions& options) {
  SQLite::Database& db = open.db();
  RowWriter out(std::cout, options.format, kColumns, entryLine);
  if (options.place.empty()) {
    SQLite::Statement sites(db, "SELECT ipname, lastvisit, description, 0, 0, 0 FROM site ORDER BY ipname, site");
    listRows(sites, out, "site");
    return kDone;
  }
  const auto place = findPlace(db, options.place);
  if (!place) throw CliFailure("the catalogue has no " + options.place);
  // A site's top directories are those above nothing (0).
  SQLite::Statement directories(
      db, "SELECT name, lastup, dsc, 0, 0, 0 FROM directory WHERE site = ? AND above = ? ORDER BY name, directory");
  directories.bind(1, place->site);
  directories.bind(2, place->directory);
  listRows(directories, out, "directory");
  if (place->directory == 0) return kDone;
  SQLite::Statement files(
      db, "SELECT name, date, dsc, new, deleted, retrieve FROM file WHERE directory = ? ORDER BY name, file");
  files.bind(1, place->directory);
  listRows(files, out, "file");
  return kDone;
}

}  // namespace

Command addLsCommand(CLI::App& app, const CatalogueOptions& catalogue) {
  auto options = std::make_shared<LsOptions>();
  CLI::App* sub = app.add_subcommand("ls", "List the sites, a site's top directories, or a directory's contents");
  sub->add_option("PLACE", options->place, "HOST or HOST/PATH");
  sub->add_option("--format", options->format, "text, tsv, csv or json")
      ->transform(CLI::CheckedTransformer(formatNames(), CLI::ignore_case))
      ->default_str("text");
  return {sub, [options, &catalogue] {
            OpenCatalogue open(catalogue, OpenCatalogue::Use::Read);
            return guarded(open, [&] { return list(open, *options); });
          }};
}

}  // namespace foliot::cli
