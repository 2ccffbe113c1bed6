// What the lawsuit tree's handlers ask of the page side of the main window:
// the page to show for the node the user selected, and the print button
// that follows it.
#pragma once

#include "storage/lawsuitid.h"

#include <QString>

namespace workspace {

class TreePageHost {
public:
  virtual ~TreePageHost() = default;
  // The remembered "Situação" text of the last lawsuit page is forgotten.
  virtual void forgetSituation() = 0;
  virtual void showHomePage() = 0;
  virtual void clearPage() = 0;
  virtual void setPrintEnabled(bool enabled) = 0;
  // True when the search window asks for its text to be highlighted in
  // the movements.
  virtual bool highlightWanted() const = 0;
  // Builds the lawsuit's page and loads it into the viewer (scrolled to the
  // first highlight when `highlight`).
  virtual void showLawsuitPage(const storage::LawsuitId& lawsuit, bool highlight) = 0;
  // The short page of a folder (court 0) or of a court group of a folder:
  // `title` is the node's name, `folderName` the folder of a court group.
  virtual void showGroupPage(int folder, int court, const QString& title, const QString& folderName) = 0;
};

}  // namespace workspace
