// The plug-in interface reads the same in C and in C++.
#include "update/plugin/pleitorplugin.h"

#include <gtest/gtest.h>

#include <cstddef>

// Compiled as C; fills the offsets in the same order as the C++ array below and returns C's
// sizeof(PleitorAnswer).
extern "C" size_t pleitorplugin_c_layout(size_t* offsets, size_t count);

TEST(PleitorPluginHeader, CAndCppSeeTheSameLayout)
{
  size_t c[9] = {};
  // At most 9 entries are written, matching the nine values the C side lists.
  EXPECT_EQ(pleitorplugin_c_layout(c, 9), sizeof(PleitorAnswer));
  const size_t cpp[9] = {
      offsetof(PleitorAnswer, main_list),   offsetof(PleitorAnswer, history_length),
      offsetof(PleitorAnswer, others_list), offsetof(PleitorAnswer, release),
      offsetof(PleitorHost, context),       offsetof(PleitorHost, post_message),
      offsetof(PleitorHost, image_request), sizeof(PleitorHost),
      sizeof(PleitorLogin),
  };
  // A mismatch names its index in that shared order.
  for (size_t i = 0; i < 9; ++i)
    EXPECT_EQ(c[i], cpp[i]) << "field " << i;
}
