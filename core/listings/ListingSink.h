#pragma once
// Where a listing reader hands what it reads: the listing import resolves the paths against
// the site and the top directory and hands them on to the import's receiver; a test records them.
//
// Paths use '/' between levels and have no trailing '/'. A path that begins with '/' is taken
// from the root of the listing's site or disc ("path: \win3\access" is "/win3/access"); any other
// path is relative to the folder the listing describes ("" is that folder itself, an ls-lR's
// "./pub/x:" is "pub/x"). Files handed on before the first directory() lie in "".

#include "core/import/FileLine.h"

#include <string>

namespace foliot {

class ListingSink {
 public:
  virtual ~ListingSink() = default;
  // The listing's own name, from a heading (a CD's title line); at most once, before any file.
  virtual void title(const std::string& text) = 0;
  // The files handed on from now on lie in this directory. A listing may name a directory twice.
  virtual void directory(const std::string& path) = 0;
  // A directory the listing shows as an entry (an ls-lR's d line, a <DIR> entry, a link ending
  // in '/'): it exists, even when no section lists its files.
  virtual void subdirectory(const std::string& path) = 0;
  virtual void file(const FileLine& file) = 0;
};

}  // namespace foliot
