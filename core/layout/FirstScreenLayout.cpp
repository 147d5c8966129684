#include "core/layout/FirstScreenLayout.h"

#include "core/layout/ListWindowLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace foliot {
namespace {

TwipsSize sizeOf(const TwipsRect& r) { return {r.width, r.height}; }

}  // namespace

bool holdsPreparedGeometry(const WindowGeometries& geometry) { return geometry == designGeometry(); }

WindowGeometries layoutFirstScreen(const TwipsRect& available, const WindowGeometries& designed, int gap) {
  // The designed main window is narrower than its rule keeps; it would snap at its first resize.
  const std::array<TwipsSize, 4> least{snapListWindow(sizeOf(designed.site)), snapListWindow(sizeOf(designed.dir)),
                                       snapListWindow(sizeOf(designed.files)), snapMainWindow(sizeOf(designed.main))};
  std::int64_t total = 0;
  for (const TwipsSize& s : least) total += s.width;
  const std::int64_t spare = available.width - total - 3 * std::int64_t{gap};

  std::array<TwipsRect, 4> placed;
  if (spare >= 0) {
    // The spare width is shared in proportion to the widths, through the running sum, so the
    // edges land on whole twips, no window loses a twip to rounding and the last one ends at
    // the right edge.
    std::int64_t before = 0;
    for (std::size_t w = 0; w < least.size(); ++w) {
      const std::int64_t start = before + spare * before / total;
      before += least[w].width;
      const std::int64_t end = before + spare * before / total;
      const std::int64_t height = least[w].height + spare * least[w].height / total;
      placed[w] = {available.top, available.left + static_cast<int>(start) + static_cast<int>(w) * gap,
                   static_cast<int>(end - start),
                   std::max(least[w].height, static_cast<int>(std::min<std::int64_t>(height, available.height)))};
    }
  } else {
    // Even steps from the left edge, the last window ending at the right one where it can.
    const int step = std::max(0, (available.width - least.back().width) / 3);
    for (std::size_t w = 0; w < least.size(); ++w) {
      placed[w] = {available.top, available.left + static_cast<int>(w) * step, least[w].width, least[w].height};
    }
  }
  return {placed[3], placed[1], placed[2], placed[0]};
}

}  // namespace foliot
