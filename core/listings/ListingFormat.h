#pragma once
// The kinds of listing the import reads. The star index has a reader of its own (core/import);
// the others are read by the readers of this folder.

#include <string_view>

namespace foliot {

enum class ListingFormat {
  StarIndex,
  HeaderlessIndex,  // NAME.EXT padded, YYMMDD, description, without a header
  CdIndex,          // sections of a title, "path: \dir", a heading, NAME.EXT size MM-DD-YY description
  FilesBbs,         // a BBS file list: an optional heading, NAME.EXT description
  DescriptIon,      // 4DOS descriptions: NAME description, or "long name" description
  LsLR,             // the output of ls -lR
  SimtelIdx,        // SimTel's quoted CSV index
  NameDescription,  // name - description, name<TAB>description, name  description
  HtmlDirectory,    // a web server's "Index of /path" page
};

// What the import dialog shows of the format it recognised.
std::string_view formatName(ListingFormat format);

}  // namespace foliot
