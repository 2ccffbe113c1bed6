// Qt's own texts (the standard buttons of message boxes and input boxes,
// the file dialog) in Brazilian Portuguese, as the rest of the program, and
// Brazilian Portuguese as the default locale, so the file dialog's dates
// and sizes read as the rest (the program's own dates and numbers are
// formatted explicitly and do not follow it). The translation file comes
// with Qt's translations package; without it Qt's texts stay in English.
#pragma once

class QCoreApplication;

namespace app {

// True when the translation was found and installed on `application` (which
// keeps it until it ends).
bool installQtTranslations(QCoreApplication& application);

}  // namespace app
