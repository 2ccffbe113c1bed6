// PageCommands: the one dispatcher of the page's link commands. The page
// viewer hands it every address clicked or activated with the keyboard
// (exactly as written in the page), the "Vínculos" menus hand it their
// numeric link command, and the pages other modules put into the viewer
// use the same vocabulary (PageAddress).
//
// It keeps no state between addresses. What a command acts on - the main
// window's controls, the viewer, the desktop - comes from its host.
// Commands whose work is not in this program yet answer with the
// information box "Em desenvolvimento" (caption "Atenção") and the log line
// "Comando ainda não disponível: " + the command word.
#pragma once

#include "workspace/commands/pageaddress.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace core {
class Prompt;
}

namespace workspace {

class PageCommandHost {
public:
  // A control of the main window named by an address ("btn...", "itm...").
  enum class Control {
    Missing,       // no component of that name: nothing happens
    Disabled,      // disabled by the current selection: nothing happens
    NotAvailable,  // a command not in this program yet
    Clicked,       // it ran
  };

  virtual ~PageCommandHost() = default;
  virtual Control clickControl(const QString& name) = 0;
  virtual void scrollToAnchor(const QString& anchor) = 0;
  // Loads a file into the page viewer.
  virtual void loadPage(const QString& path) = 0;
  // The default browser or mail program; false when it could not start.
  virtual bool openExternal(const QUrl& url) = 0;
  // The program's folder (the "temas" folder lies in it).
  virtual QString programDir() const = 0;
  // The host name of our own update links ("...upd" addresses there run
  // the update check instead of opening the browser).
  virtual QString updateDomain() const = 0;
  virtual void log(const QString& line) = 0;

  // ---- the shown lawsuit and the tree ------------------------------------
  struct Lawsuit {
    int folder = 0;
    int court = 0;
    QString key;          // query type + "." + number, as stored
    QString title;        // NOME
    QString phase;        // FASE
    QDate lastMovement;   // DTULTTRAM
  };
  // The lawsuit whose page is shown, read from the table; nullopt when
  // none is (or it is gone).
  virtual std::optional<Lawsuit> shownLawsuit() = 0;
  // The shown lawsuit's page again with every history row; false when no
  // lawsuit is shown.
  virtual bool showWholeHistory() = 0;
  // Builds the shown page again (the tree's selection handler).
  virtual void refreshPage() = 0;
  // The page's back memory ("chave:" + folder + ";" + court + ";" + number).
  virtual QString backMemory() const = 0;
  virtual void setBackMemory(const QString& value) = 0;
  // Selects the first lawsuit node whose text is `number`, case ignored
  // (LocalizaNumero); false when there is none.
  virtual bool selectByNumber(const QString& number) = 0;
  // The folder of the lawsuit `number` under the court group of `court`
  // (LocalizaNoTribunal), and selecting it.
  virtual std::optional<int> folderInCourt(int court, const QString& number) = 0;
  virtual void selectInCourt(int court, const QString& number) = 0;
  // Writes the shown lawsuit's NOME with `origin` as the change log's
  // text; false (with the reason logged) when it could not be written.
  virtual bool setTitle(const Lawsuit& lawsuit, const QString& title, const QString& origin) = 0;
  // The folder of another lawsuit of `court` (any folder) whose key is
  // `key`, case ignored, read from the table; nullopt when there is none.
  virtual std::optional<int> otherFolderWithKey(const Lawsuit& lawsuit, const QString& key) = 0;
  virtual QString folderName(int folder) = 0;
  // The lawsuit's key changed with everything that follows it; its tree
  // node takes the new text and icon. False when it was not changed (the
  // user was told why where the change itself knows).
  virtual bool changeKey(const Lawsuit& lawsuit, const QString& newKey) = 0;
  // The phase dialog (TfrmFase) opened on `current`: the chosen entry's
  // text (empty for none), nullopt when cancelled.
  virtual std::optional<QString> askPhase(const QString& current) = 0;
  // Writes FASE; false (with the reason logged) when it could not.
  virtual bool setPhase(const Lawsuit& lawsuit, const QString& phase) = 0;
  virtual QString courtShortName(int court) = 0;
  // The "Situação" text of the page on display.
  virtual QString situation() = 0;
  // The lawsuit linked to `of` as its originating (or derived) lawsuit in
  // LINKS; nullopt when there is none.
  virtual std::optional<Lawsuit> linkedLawsuit(const Lawsuit& of, bool originating) = 0;
  // Selects the lawsuit's node (its folder and court names looked up,
  // LocalizaProcesso); false when the tree has none.
  virtual bool selectLawsuit(const Lawsuit& lawsuit) = 0;
  // Removes the link to the originating (derived) lawsuit both ways.
  // Throws core::Error with the reason.
  virtual void unlink(const Lawsuit& of, bool originating) = 0;
  // Link mode: the links window shows `source` (the shown lawsuit's folder
  // and court with the link command's number) and the tree waits for the
  // user to choose its originating (or derived) lawsuit.
  virtual void startLink(const Lawsuit& source, bool originating) = 0;
  // The annotation editor on the shown lawsuit.
  virtual void editAnnotation() = 0;
  // The quick registration dialog in its change mode for the lawsuit: the
  // new stored number chosen, nullopt when none was.
  virtual std::optional<QString> askQueryTypeChange(const Lawsuit& lawsuit) = 0;
  // The documents window on the shown lawsuit's folder, or on `subfolder`
  // inside it; then the page again.
  virtual void showDocuments(const Lawsuit& lawsuit, const QString& subfolder) = 0;
  // Registers `number` in `court` under the shown lawsuit's folder and adds
  // its node (image "never queried"); false when it was refused (the user
  // was told why).
  virtual bool registerLawsuit(int folder, int court, const QString& number) = 0;
  // Suspends every lawsuit without movement for more than 3 years; the
  // number suspended.
  virtual int suspendIdleLawsuits() = 0;
};

class PageCommands {
  Q_DECLARE_TR_FUNCTIONS(PageCommands)

public:
  PageCommands(PageCommandHost& host, core::Prompt& prompt) : host_(host), prompt_(prompt) {}

  // Runs the command of `address`; true when the address was handled (the
  // viewer then does nothing more with it).
  bool dispatch(const QString& address);

  // The "Vínculos" menu items and popLinks: their tag (0-5) and the shown
  // lawsuit's number.
  bool linkMenu(int tag, const QString& number) { return dispatch(QString::number(tag) + number); }

private:
  bool notYet(const PageAddress& a);
  bool control(const PageAddress& a);
  bool anchor(const PageAddress& a);
  bool load(const PageAddress& a);
  bool web(const PageAddress& a);
  bool info(const PageAddress& a);
  bool mail(const PageAddress& a);
  bool linkCommand(const PageAddress& a);
  bool wholeHistory(const PageAddress& a);
  bool back(const PageAddress& a);
  bool openRelated(const PageAddress& a);
  bool editTitle(const PageAddress& a);
  bool remoteSupport(const PageAddress& a);
  bool takeSuggestedKey(const PageAddress& a);
  bool suggestKey(const PageAddress& a);
  bool documents(const PageAddress& a);
  bool summonsDocuments(const PageAddress& a);
  // True (the user told, the line logged) when another lawsuit of the court
  // holds `key`.
  bool keyTaken(const PageCommandHost::Lawsuit& lawsuit, const QString& key);
  bool phase(const PageAddress& a);
  bool registerRelated(const PageAddress& a);
  bool suspendOld(const PageAddress& a);

  PageCommandHost& host_;
  core::Prompt& prompt_;
};

}  // namespace workspace
