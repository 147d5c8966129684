#include "core/layout/WorkingLayout.h"

#include <gtest/gtest.h>

namespace foliot {
namespace {

TEST(WorkingLayout, ControlsFollowTheOuterSize) {
  const WorkingLayout layout = layoutWorkingWindow({3235, 3785});
  EXPECT_EQ(layout.panel.width, 3135);
  EXPECT_EQ(layout.panel.height, 3375);
  EXPECT_EQ(layout.counterWidth, 885);
  EXPECT_EQ(layout.statusPanelWidth, 2885);
  EXPECT_EQ(layout.buttonWidth, 2765);

  const WorkingLayout wider = layoutWorkingWindow({6000, 5000});
  EXPECT_EQ(wider.panel.width - layout.panel.width, 6000 - 3235);
  EXPECT_EQ(wider.panel.height - layout.panel.height, 5000 - 3785);
  EXPECT_EQ(wider.counterWidth, 3650);
}

}  // namespace
}  // namespace foliot
