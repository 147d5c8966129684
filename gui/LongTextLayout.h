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

// Sets the field's wrapping for a text of this many characters; call before the text is set (a
// field whose wrapping changes is emptied first).
void fitLayoutToLength(QPlainTextEdit& field, qsizetype characters);

}  // namespace foliot::gui
