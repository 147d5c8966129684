#pragma once
// Where the four windows open at the first start, before any run has stored their geometry: side
// by side on the available screen instead of piled at its top left, as the prepared row has them.

#include "core/settings/Settings.h"

namespace foliot {

// True while the settings row holds the prepared geometry, value for value: no run has closed yet.
bool holdsPreparedGeometry(const WindowGeometries& geometry);

// The site, directory and file lists and the main window, left to right along the top of
// available (outer rectangles in twips). Each gets at least the size its resize rule keeps of its
// size in designed; when they fit, all are scaled alike to fill the width, no taller than available,
// and gap apart. When they do not fit, each keeps that size and they overlap evenly, every
// window's left part in sight.
WindowGeometries layoutFirstScreen(const TwipsRect& available, const WindowGeometries& designed, int gap);

}  // namespace foliot
