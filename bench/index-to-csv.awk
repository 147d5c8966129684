# Turns the file lines of an index, as foliot-genindex writes them, into the CSV rows the import
# stores for them: site, directory, name, date, dsc, userdsc, deleted, new. The site and
# directory keys come in as -v site=N -v directory=N.
#
# The header is the block of lines holding "**" and the one line after it; a body line without a
# dot is no file line. A name runs to the first space or tab after its dot, the date is the six
# characters after the following spaces (YYMMDD, 00-29 being 20xx), and the description is the
# rest without one leading tab and without spaces at either end. Blanks here are spaces only.
# A CSV field cannot carry the NULL the import stores for a date that is no date, so such a line
# stops the conversion.

function trim(s) {
  sub(/^ +/, "", s)
  sub(/ +$/, "", s)
  return s
}

function csv(s) {
  gsub(/"/, "\"\"", s)
  return "\"" s "\""
}

function isodate(d,    yy, mm, dd, year, days, leap) {
  if (d !~ /^[0-9][0-9][0-9][0-9][0-9][0-9]$/) return ""
  yy = substr(d, 1, 2) + 0
  mm = substr(d, 3, 2) + 0
  dd = substr(d, 5, 2) + 0
  year = yy < 30 ? 2000 + yy : 1900 + yy
  leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0
  split("31 28 31 30 31 30 31 31 30 31 30 31", days, " ")
  if (mm < 1 || mm > 12 || dd < 1) return ""
  if (dd > days[mm] + (mm == 2 && leap ? 1 : 0)) return ""
  return year "-" substr(d, 3, 2) "-" substr(d, 5, 2)
}

BEGIN { state = "before" }

state == "before" {
  if (substr($0, 1, 2) == "**") state = "header"
  next
}

state == "header" {
  if (index($0, "**") == 0) state = "body"
  next
}

{
  dot = index($0, ".")
  if (dot == 0) next
  rest = substr($0, dot)
  if (match(rest, /[ \t]/)) {
    nameEnd = dot + RSTART - 1
  } else {
    nameEnd = length($0) + 1
  }
  name = trim(substr($0, 1, nameEnd - 1))
  after = substr($0, nameEnd)
  sub(/^[ \t]+/, "", after)
  raw = substr(after, 1, 6)
  date = isodate(raw)
  if (date == "") {
    printf("line %d: \"%s\" is no YYMMDD date\n", NR, raw) > "/dev/stderr"
    exit 1
  }
  description = substr(after, length(raw) + 1)
  sub(/^\t/, "", description)
  description = trim(description)
  print site "," directory "," csv(name) "," csv(date) "," csv(description) "," csv(description) ",0,-1"
}
