// LawsuitPage: the page side of the main window without the viewer - the
// page buffer, the lawsuit page with its questions (MontaPaginaProcesso),
// the home page (MostraPaginaInicial), the message page
// (TrataMostraMsgHtml), the "Situação" text and the back memory.
//
// A lawsuit that cannot be found gives an empty page, never the page of
// whatever record the table happens to be on; the user may have the tree
// rebuilt.
#pragma once

#include "core/clock.h"
#include "workspace/page/lawsuitpagebuilder.h"
#include "workspace/page/pagedata.h"
#include "workspace/page/pagedatareader.h"

#include "storage/lawsuitid.h"

#include <QStringList>

#include <functional>

namespace core {
class Prompt;
}
namespace storage {
class TmodDados;
}

namespace catalogue {
class CourtNames;
}
namespace workspace {


class LawsuitPage {
public:
  struct Hooks {
    std::function<void()> rebuildTree;       // RecarregaArvore
    std::function<void()> reselectCurrent;   // select the current node again
    std::function<void()> editNotes;         // the annotation editor
    std::function<bool(const QString& courtName, const QString& number)> inTree;
    std::function<bool()> treeHasSelection;
    // The search window's highlight wishes; empty when it is not shown.
    std::function<std::optional<PageOptions::Search>()> historySearch;
    std::function<std::optional<QString>()> notesSearch;
    core::ClockFunction clock;               // empty: the session's clock
  };

  static const QString kMissingQuestion;
  static const QString kDamagedOutrosQuestion;
  static const QString kDamagedNotesQuestion;
  static const QString kBuildFailed;

  LawsuitPage(storage::TmodDados& dados, const catalogue::CourtNames& courts, core::Prompt& prompt, Hooks hooks);

  // Fills the page buffer with the lawsuit's page. False when the lawsuit
  // is missing (the buffer is then empty) or the build failed.
  bool montaPaginaProcesso(const storage::LawsuitId& lawsuit, bool showAll, bool highlight);
  // The home page from what the caller gathered.
  QString mostraPaginaInicial(const HomePageData& data);
  // The skeleton plus the given HTML.
  QString trataMostraMsgHtml(const QString& html);

  const QStringList& buffer() const { return buffer_; }
  QString html() const { return buffer_.join(u'\n'); }
  bool highlighted() const { return highlighted_; }
  const QString& situation() const { return situation_; }
  void forgetSituation() { situation_.clear(); }
  // The back memory: "chave:" + folder + ";" + court + ";" + number.
  const QString& backMemory() const { return back_; }
  void setBackMemory(const QString& value) { back_ = value; }
  void setTheme(const QString& theme) { theme_ = theme; }
  const QString& theme() const { return theme_; }

private:
  storage::TmodDados& d_;
  core::Prompt& prompt_;
  Hooks hooks_;
  PageDataReader reader_;
  QStringList buffer_;
  bool highlighted_ = false;
  QString situation_;
  QString back_;
  QString theme_;
};

}  // namespace workspace
