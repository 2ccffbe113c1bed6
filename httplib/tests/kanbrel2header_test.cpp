// The interface header reads the same in C and in C++: a plug-in compiled
// as C passes blocks the library reads field by field.
#include "httplib/kanbrel2.h"

#include <gtest/gtest.h>

#include <cstddef>

extern "C" size_t kanbrel2_c_layout(size_t* offsets, size_t count);

TEST(Kanbrel2Header, CAndCppSeeTheSameLayout)
{
  size_t c[13] = {};
  EXPECT_EQ(kanbrel2_c_layout(c, 13), sizeof(Kanbrel2Request));
  const size_t cpp[13] = {
      offsetof(Kanbrel2Request, method),        offsetof(Kanbrel2Request, url),
      offsetof(Kanbrel2Request, body_length),   offsetof(Kanbrel2Request, progress_range),
      offsetof(Kanbrel2Request, window),        offsetof(Kanbrel2Request, on_completion),
      offsetof(Kanbrel2Request, user),          offsetof(Kanbrel2Request, on_headers),
      offsetof(Kanbrel2Request, cookie_length), offsetof(Kanbrel2Request, content_type_length),
      offsetof(Kanbrel2Host, context),          offsetof(Kanbrel2Host, post_message),
      sizeof(Kanbrel2Host),
  };
  for (size_t i = 0; i < 13; ++i)
    EXPECT_EQ(c[i], cpp[i]) << "field " << i;
}
