// QuickRegistration: the rules of the quick lawsuit registration dialog
// (TfrmCadastroProc), apart from any widget. The user types the lawsuit
// number; the court-suggestion service answers with the courts and query
// types under which the number exists, and the key is composed from the
// chosen answer: query type + "." + number.
//
// State:
//   answers        the service's last answers (freed by reset())
//   armed          typing may start a query; cleared while a query runs
//   court filter   the court of the last query; excluded type: the first
//                  two characters of the last number queried when its
//                  third is "." (a lawsuit's current type is not offered)
//   folders        the data module's folder names; courts: the catalogue's
//                  short names, or after a query the courts of the answers;
//                  types: tipoConsulta + " - " + descricao of the chosen court
//   number box     its text; status line: text and colour (the error colour
//                  disables OK); OK enabled; caption and OK text; whether
//                  "Avançado" and the court list show
//   timer          single-shot, 1000 ms: started by the sixth character
//                  typed, it queries the number as it is when it fires
//
// The dialog shows this state after every changed() and forwards what the
// user does (numberEdited(), courtChosen(), typeChosen(), folderChosen(),
// accept()). The service is asked synchronously through Sources::suggest.
//
// After accept() succeeded the caller registers the lawsuit under
// courtText() (court short name), folderText() and key().
#pragma once

#include "workspace/registration/suggestionclient.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace storage {
class TmodDados;
}
namespace catalogue {
class CourtCatalogue;
class CourtNames;
}

namespace workspace {

class TreeModel;

class QuickRegistration : public QObject {
  Q_OBJECT

public:
  static constexpr int kTimerMs = 1000;
  // Modal results of the dialog.
  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = 2;
  static constexpr int kResultAdvanced = 4;

  static QColor neutralColour() { return QColor(128, 128, 128); }
  static QColor errorColour() { return QColor(255, 255, 0); }
  static QColor keyColour() { return QColor(192, 220, 192); }
  // Caption and OK text for a new lawsuit and for a change of query type.
  static QString newCaption();
  static QString changeCaption();

  // The control accept() wants the focus on.
  enum class Control { None, Number, Folder, Court, Type };

  // One list of the dialog.
  struct Choices {
    QStringList items;
    int current = -1;  // -1: nothing selected
    bool enabled = true;
    bool visible = true;
    QString currentText() const { return current >= 0 && current < items.size() ? items.at(current) : QString(); }
  };

  struct Sources {
    // The data module's folder listing; may throw when the table fails.
    std::function<QStringList()> folderNames;
    // The catalogue's short-name list as it stands (entry 0 may be empty).
    std::function<QStringList()> courtShortNames;
    // The court-suggestion service (SuggestionClient::query).
    std::function<QList<Suggestion>(const QString& number, const QString& court)> suggest;
    // CodigoOrgao / NomeOrgao for the duplicate check; none skips it.
    const catalogue::CourtNames* courts = nullptr;
  };

  explicit QuickRegistration(Sources sources, QObject* parent = nullptr);

  // The program's sources: the session's folders, the catalogue's short
  // names, `names` for the checks and the service through `client`. All
  // must outlive the registration.
  static Sources sourcesFrom(storage::TmodDados& dados, const catalogue::CourtCatalogue& catalogue,
                             const catalogue::CourtNames& names, SuggestionClient& client);

  // The tree the duplicate check searches; none skips it.
  void setTree(const TreeModel* tree) { tree_ = tree; }

  // The catalogue's short names without those that contain "Inválido" (and
  // without empty entries), sorted ignoring case.
  static QStringList courtChoices(const QStringList& shortNames);

  // ---- operations the commands call -------------------------------------------
  // For a new lawsuit: number box empty, catalogue courts with none chosen,
  // the folders reloaded, armed. The answers of an earlier registration are
  // dropped and OK starts enabled (its checks say what is missing).
  void prepareNew();
  // For a lawsuit whose query type changes: the folder and number are fixed,
  // the court list and "Avançado" hidden.
  void prepareTypeChange();
  // Shows one answer as if the service had given it, without asking it.
  void prepareAnswer(const QString& court, const QString& queryType, const QString& number);
  // Asks the service; the number of answers (0 when it failed).
  // (By value: the reset it starts with clears what the arguments may refer to.)
  int query(QString number, QString court = {});
  // Exact item text; no match selects nothing.
  void selectCourt(const QString& court);
  void selectFolder(const QString& folder);
  void reset();
  void setStatus(const QString& text, const QColor& colour);

  // ---- results ------------------------------------------------------------------
  QString courtText() const { return courts_.currentText(); }
  QString folderText() const { return folders_.currentText(); }
  const QString& statusText() const { return statusText_; }
  // The status text after its first ".", trimmed: query type + "." + number.
  QString key() const;

  // ---- what the user does ---------------------------------------------------------
  // The number box's text after the user changed it.
  void numberEdited(const QString& text);
  // The timer ran out (its timeout calls this too).
  void timerFired();
  void courtChosen(int index);
  void typeChosen(int index);
  // kResultAdvanced when the dialog must close with that result, else 0.
  int folderChosen(int index);
  // The OK checks; true: close with OK. Otherwise the status line says why
  // and `focus` names the control to focus (when it is enabled).
  bool accept(Control* focus = nullptr);

  // ---- state --------------------------------------------------------------------
  const Choices& folders() const { return folders_; }
  const Choices& courts() const { return courts_; }
  const Choices& types() const { return types_; }
  const QString& number() const { return number_; }
  bool numberEnabled() const { return numberEnabled_; }
  const QColor& statusColour() const { return statusColour_; }
  bool okEnabled() const { return okEnabled_; }
  bool advancedVisible() const { return advancedVisible_; }
  const QString& caption() const { return caption_; }
  const QString& okText() const { return caption_; }
  bool armed() const { return armed_; }
  const QString& courtFilter() const { return courtFilter_; }
  const QString& excludedType() const { return excludedType_; }
  const QList<Suggestion>& answers() const { return answers_; }
  QTimer& timer() { return timer_; }
  bool timerActive() const { return timer_.isActive(); }

signals:
  // Any of the state above changed.
  void changed();

private:
  void reloadFolders();
  void fillCourts();
  void fillTypes();
  void computeKey();
  bool refuse(const QString& text, Control control, Control* focus);

  Sources sources_;
  const TreeModel* tree_ = nullptr;
  QList<Suggestion> answers_;
  bool armed_ = false;
  QString courtFilter_;
  QString excludedType_;
  Choices folders_;
  Choices courts_;
  Choices types_;
  QString number_;
  bool numberEnabled_ = true;
  QString statusText_;
  QColor statusColour_ = neutralColour();
  bool okEnabled_ = true;
  bool advancedVisible_ = true;
  QString caption_;
  QTimer timer_;
};

}  // namespace workspace
