#pragma once
// A multi-line field lays out a whole paragraph at once. Breaking a long line at word boundaries
// searches ahead for each break (quadratic in a line without blanks), and a scroll bar that
// appears afterwards lays the paragraph out a second time. Long texts therefore wrap anywhere at
// the field's width, with the scroll bar in place from the start; short ones wrap at words.

#include <QtGlobal>

class QPlainTextEdit;

namespace foliot::gui {

// From this many characters a text counts as long.
inline constexpr qsizetype kLongTextCharacters = 10'000;
// A field shows at most this many characters of a text (about 0.2 s to lay out); a longer one,
// five million characters of a note say, would hold the window for seconds. Such a text shows
// its start, says that it is cut, and takes no typing, so that it is kept whole.
inline constexpr qsizetype kShownCharacters = 200'000;

// Sets the field's wrapping for a text of this many characters; call before the text is set (a
// field whose wrapping changes is emptied first).
void fitLayoutToLength(QPlainTextEdit& field, qsizetype characters);

}  // namespace foliot::gui
