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
  return flags + "  " + oneLine(row[1]) + (kind == 'd' ? "/" : "") + "  " + textField(row[2]) + "  " + textField(row[3]);
}

void listRows(SQLite::Database& db, RowWriter& out, const std::string& kind, const std::string& sql, Key a, Key b) {
  SQLite::Statement query(db, sql);
  if (a) query.bind(1, a);
  if (b) query.bind(2, b);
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
    listRows(db, out, "site", "SELECT ipname, lastvisit, description, 0, 0, 0 FROM site ORDER BY ipname, site", 0, 0);
    return kDone;
  }
  const auto place = findPlace(db, options.place);
  if (!place) throw CliFailure("the catalogue has no " + options.place);
  const std::string directories =
      "SELECT name, lastup, dsc, 0, 0, 0 FROM directory WHERE site = ?1 AND above = ?2 ORDER BY name, directory";
  if (place->directory == 0) {
    SQLite::Statement top(db, directories);
    top.bind(1, place->site);
    top.bind(2, 0);
    while (top.executeStep()) {
      out.write({"directory", top.getColumn(0).getString(), top.getColumn(1).getString(), top.getColumn(2).getString(),
                 "0", "0", "0"});
    }
    return kDone;
  }
  listRows(db, out, "directory", directories, place->site, place->directory);
  listRows(db, out, "file",
           "SELECT name, date, dsc, new, deleted, retrieve FROM file WHERE directory = ?1 ORDER BY name, file",
           place->directory, 0);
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
