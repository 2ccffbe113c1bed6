// The picture and overlay a lawsuit node shows, from its record
// (AtualizaIconeProcesso):
//   1. suspended: picture 7;
//   2. otherwise by the trimmed push state and whether it was ever queried:
//      "5" or "1" -> 15 / 18, "3" -> 13 / 16, "2" -> 14 / 17, else 4 / 8
//      (queried / never queried);
//   3. seen: overlay 3 when the last update ended in an error, else none;
//      not seen: overlay 0 (and the court group and folder get 1 and 2).
// A suspended lawsuit thus still shows the unseen or error overlay.
// A lawsuit selected for the express update shows picture 5 and no overlay.
#pragma once

#include <QString>

namespace workspace {

struct LawsuitFlags {
  bool suspended = false;  // SUSPENSO
  QString pushState;       // ESTADOPUSH
  bool queried = false;    // DTULTCONS holds a date
  bool seen = false;       // VISTO
  bool failed = false;     // ERRO not empty
};

struct NodeLook {
  int image = -1;
  int overlay = -1;
};

class LawsuitIcon {
public:
  static NodeLook look(const LawsuitFlags& flags);
  static NodeLook expressLook();
};

}  // namespace workspace
