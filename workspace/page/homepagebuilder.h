// HomePageBuilder: the home page (MostraPaginaInicial) and the message page
// (TrataMostraMsgHtml) from plain data. The home page shows the insecure
// mode warning, a newer version, the publication server's notice (cleaned
// as court HTML), the clippings and summons reminders and the upcoming
// appointments.
#pragma once

#include "workspace/page/pagedata.h"

#include <QStringList>

namespace workspace {

class HomePageBuilder {
public:
  static QStringList build(const HomePageData& data);
  // The skeleton and the given HTML (written by the program itself).
  static QStringList message(const QString& html);
};

}  // namespace workspace
