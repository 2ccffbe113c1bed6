/* pleitorplugin.h as a C compiler reads it (plug-ins may be written in C):
 * the sizes and offsets it sees, for the C++ side to compare. */
#include "update/plugin/pleitorplugin.h"

#include <stddef.h>

size_t pleitorplugin_c_layout(size_t* offsets, size_t count)
{
  const size_t all[] = {
      offsetof(PleitorAnswer, main_list),   offsetof(PleitorAnswer, history_length),
      offsetof(PleitorAnswer, others_list), offsetof(PleitorAnswer, release),
      offsetof(PleitorHost, context),       offsetof(PleitorHost, post_message),
      offsetof(PleitorHost, image_request), sizeof(PleitorHost),
      sizeof(PleitorLogin),
  };
  size_t i;
  for (i = 0; i < count && i < sizeof all / sizeof all[0]; ++i)
    offsets[i] = all[i];
  return sizeof(PleitorAnswer);
}
