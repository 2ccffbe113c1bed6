// Qt's own texts (the standard buttons of message boxes and input boxes,
// the file dialog) in Brazilian Portuguese, as the rest of the program. The
// translation file comes with Qt's translations package; without it Qt's
// texts stay in English.
#pragma once

class QCoreApplication;

namespace app {

// True when the translation was found and installed on `application` (which
// keeps it until it ends).
bool installQtTranslations(QCoreApplication& application);

}  // namespace app
