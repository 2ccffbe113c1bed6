/* kanbrel2.h as a C compiler reads it (plug-ins may be written in C): the
 * sizes and offsets it sees, for the C++ side to compare. */
#include "httplib/kanbrel2.h"

#include <stddef.h>

size_t kanbrel2_c_layout(size_t* offsets, size_t count)
{
  const size_t all[] = {
      offsetof(Kanbrel2Request, method),        offsetof(Kanbrel2Request, url),
      offsetof(Kanbrel2Request, body_length),   offsetof(Kanbrel2Request, progress_range),
      offsetof(Kanbrel2Request, window),        offsetof(Kanbrel2Request, on_completion),
      offsetof(Kanbrel2Request, user),          offsetof(Kanbrel2Request, on_headers),
      offsetof(Kanbrel2Request, cookie_length), offsetof(Kanbrel2Request, content_type_length),
      offsetof(Kanbrel2Host, context),          offsetof(Kanbrel2Host, post_message),
      sizeof(Kanbrel2Host),
  };
  size_t i;
  for (i = 0; i < count && i < sizeof all / sizeof all[0]; ++i)
    offsets[i] = all[i];
  return sizeof(Kanbrel2Request);
}
