#include "core/layout/FirstScreenLayout.h"

#include "core/catalogue/Schema.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace foliot {
namespace {

TwipsRect rect(const DesignGeometry& g) { return {g.top, g.left, g.width, g.height}; }
const WindowGeometries kPrepared{rect(kDesignMain), rect(kDesignDir), rect(kDesignFiles), rect(kDesignSite)};

// Left to right as they are laid out.
std::array<TwipsRect, 4> leftToRight(const WindowGeometries& g) { return {g.site, g.dir, g.files, g.main}; }

// The sizes the windows' own resize rules keep of the prepared ones: the main window snaps to 6760 x 6450.
constexpr std::array<int, 4> kLeastWidth{3375, 3270, 3630, 6760};
constexpr std::array<int, 4> kLeastHeight{6075, 5895, 5640, 6450};

std::string show(const TwipsRect& r) {
  return std::to_string(r.top) + "|" + std::to_string(r.left) + "|" + std::to_string(r.width) + "|" +
         std::to_string(r.height);
}

struct Case {
  const char* name;  // a test name: letters and digits
  TwipsRect available;
  bool fits;
  std::optional<std::array<TwipsRect, 4>> expected;  // site, dir, files, main
};

// Screens at 96 dpi, 15 twips a pixel; the windows 2 pixels apart.
constexpr int kGap = 30;
const Case kCases[] = {
    {"screen1600x1200",
     {0, 0, 24000, 18000},
     true,
     std::array<TwipsRect, 4>{TwipsRect{0, 0, 4737, 8526}, TwipsRect{0, 4767, 4589, 8274},
                              TwipsRect{0, 9386, 5095, 7916}, TwipsRect{0, 14511, 9489, 9053}}},
    {"screen800x600TooNarrow",
     {0, 0, 12000, 9000},
     false,
     std::array<TwipsRect, 4>{TwipsRect{0, 0, 3375, 6075}, TwipsRect{0, 1746, 3270, 5895},
                              TwipsRect{0, 3492, 3630, 5640}, TwipsRect{0, 5238, 6760, 6450}}},
    {"exactlyWideEnough", {0, 0, 17035 + 3 * kGap, 18000}, true, std::nullopt},
    {"aTwipTooNarrow", {0, 0, 17034 + 3 * kGap, 18000}, false, std::nullopt},
    {"panelsAtTopAndLeft", {420, 960, 23040, 17580}, true, std::nullopt},
    {"secondScreenWideAndShort", {0, 24000, 38400, 9000}, true, std::nullopt},
    {"shorterThanTheWindows", {0, 0, 24000, 4500}, true, std::nullopt},
    {"narrowerThanTheMainWindow", {0, 0, 6000, 9000}, false, std::nullopt},
};

class FirstScreenLayoutTest : public ::testing::TestWithParam<Case> {};

TEST_P(FirstScreenLayoutTest, SideBySide) {
  const Case& c = GetParam();
  const std::array<TwipsRect, 4> placed = leftToRight(layoutFirstScreen(c.available, kPrepared, kGap));
  if (c.expected) {
    for (std::size_t w = 0; w < 4; ++w) EXPECT_EQ(show(placed[w]), show((*c.expected)[w])) << "window " << w;
  }
  const int right = c.available.left + c.available.width;
  for (std::size_t w = 0; w < 4; ++w) {
    const TwipsRect& r = placed[w];
    SCOPED_TRACE("window " + std::to_string(w) + ": " + show(r));
    EXPECT_EQ(r.top, c.available.top);
    EXPECT_GE(r.width, kLeastWidth[w]);
    EXPECT_GE(r.height, kLeastHeight[w]);
    // Taller than the screen only where the window's least height is.
    EXPECT_LE(r.height, std::max(c.available.height, kLeastHeight[w]));
    // Every window's left edge in sight, each further right than the one before.
    EXPECT_GE(r.left, c.available.left);
    EXPECT_LT(r.left, right);
    if (w > 0) {
      EXPECT_GE(r.left, placed[w - 1].left);
    }
    if (!c.fits) continue;
    EXPECT_LE(r.left + r.width, right);
    if (w > 0) {
      EXPECT_GE(r.left, placed[w - 1].left + placed[w - 1].width + kGap) << "overlaps the one before";
    }
  }
  if (c.fits) {
    EXPECT_EQ(placed[0].left, c.available.left);
    EXPECT_EQ(placed[3].left + placed[3].width, right) << "the width is filled";
  } else {
    EXPECT_EQ(show(placed[0]), show(TwipsRect{c.available.top, c.available.left, kLeastWidth[0], kLeastHeight[0]}));
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstScreenLayoutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(PreparedGeometry, OnlyThePreparedValuesCount) {
  EXPECT_TRUE(holdsPreparedGeometry(kPrepared));
  // Any one of the sixteen values moved by a twip is geometry a run stored.
  for (int w = 0; w < 4; ++w) {
    for (int field = 0; field < 4; ++field) {
      WindowGeometries g = kPrepared;
      TwipsRect& r = *std::array<TwipsRect*, 4>{&g.main, &g.dir, &g.files, &g.site}[static_cast<std::size_t>(w)];
      ++*std::array<int*, 4>{&r.top, &r.left, &r.width, &r.height}[static_cast<std::size_t>(field)];
      EXPECT_FALSE(holdsPreparedGeometry(g)) << "window " << w << " value " << field;
    }
  }
}

}  // namespace
}  // namespace foliot
