/*
 * Holds the state of the quick registration dialog: folder, court and type choices, the typed
 * number, a status line and whether OK is enabled. The window reads this state on each changed()
 * signal and reports the user's actions back. A typed number starts a single-shot timer, or is
 * queried at once when complete. query() fills the courts from the service's answers, fillTypes()
 * lists the chosen court's types, and computeKey() writes "court.type.number" into the status.
 * key() reads the key from that status, and accept() checks the choices before OK.
 */
#include "workspace/registration/quickregistration.h"
#include "workspace/registration/unifiednumbercheck.h"

#include "core/cnj.h"
#include "storage/folderrecords.h"
#include "catalogue/courtcatalogue.h"
#include "catalogue/courtnames.h"
#include "workspace/tree/treemodel.h"

#include <QCoreApplication>

#include <algorithm>
#include <exception>

namespace workspace {

namespace {

//: Quick registration, OK without a folder.
const char* const kNoFolder = QT_TRANSLATE_NOOP("QuickRegistration", "Selecione uma pasta");
//: Quick registration, OK without a number.
const char* const kNoNumber = QT_TRANSLATE_NOOP("QuickRegistration", "Informe o número do processo");
//: Quick registration, OK without a court.
const char* const kNoCourt = QT_TRANSLATE_NOOP("QuickRegistration", "Selecione um orgão/tribunal");
//: Quick registration, OK without a query type.
const char* const kNoType = QT_TRANSLATE_NOOP("QuickRegistration", "Selecione um Tipo de Processo");
//: Quick registration, OK with a court the catalogue does not know: court.
const char* const kUnknownCourt = QT_TRANSLATE_NOOP("QuickRegistration", "O órgão %1 não consta da tabela de órgãos");
//: Quick registration, the lawsuit exists: key, folder.
const char* const kExists = QT_TRANSLATE_NOOP("QuickRegistration", "Processo %1 já existe na pasta %2");
const char* const kNotFound =
    QT_TRANSLATE_NOOP("QuickRegistration", "Número não encontrado no serviço de sugestão; use Avançado");
//: Caption and OK button of the quick registration dialog for a new lawsuit.
const char* const kNewCaption = QT_TRANSLATE_NOOP("QuickRegistration", "Cadastra Novo Processo");
//: Caption and OK button of the quick registration dialog when a lawsuit's query type changes.
const char* const kChangeCaption = QT_TRANSLATE_NOOP("QuickRegistration", "Alterar Processo");
//: Description of the query type of an answer given by the caller.
const char* const kElectronic = QT_TRANSLATE_NOOP("QuickRegistration", "processo eletrônico");

// Translates under the same context as the QT_TRANSLATE_NOOP marks above.
QString translated(const char* text) { return QCoreApplication::translate("QuickRegistration", text); }

// Answers are told apart by the first two characters of their query type.
QString typeCode(const QString& type) { return type.left(2); }

// A number with 20 digits once "." and "-" are removed is complete and is masked and queried at
// once.
constexpr qsizetype kUnifiedDigits = 20;
constexpr qsizetype kTimerStartLength = 5;  // more characters than this start the timer

}  // namespace

QuickRegistration::QuickRegistration(Sources sources, QObject* parent)
    : QObject(parent), sources_(std::move(sources)), caption_(newCaption())
{
  timer_.setObjectName(QStringLiteral("Timer1"));
  // Single-shot: each start leads to at most one delayed query.
  timer_.setSingleShot(true);
  timer_.setInterval(kTimerMs);
  connect(&timer_, &QTimer::timeout, this, &QuickRegistration::timerFired);
}

// The lambdas capture by reference, so dados, catalogue and client must outlive the registration.
QuickRegistration::Sources QuickRegistration::sourcesFrom(storage::TmodDados& dados,
                                                          const catalogue::CourtCatalogue& catalogue,
                                                          const catalogue::CourtNames& names, SuggestionClient& client)
{
  return {
      [&dados] { return storage::FolderRecords(dados).folderNames(); },
      [&catalogue] { return catalogue.shortNames(); },
      [&client](const QString& number, const QString& court) { return client.query(number, court); },
      &names,
  };
}

QString QuickRegistration::newCaption() { return translated(kNewCaption); }

QString QuickRegistration::changeCaption() { return translated(kChangeCaption); }

QStringList QuickRegistration::courtChoices(const QStringList& shortNames)
{
  // Empty names and names containing "Inválido" are dropped, then the rest sorted
  // case-insensitively; e.g. "b", "A", "" gives "A", "b". stable_sort keeps names equal but for
  // case in catalogue order.
  QStringList out;
  for (const QString& name : shortNames)
    if (!name.isEmpty() && !name.contains(QStringLiteral("Inválido")))
      out << name;
  std::stable_sort(out.begin(), out.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return out;
}

QString QuickRegistration::key() const
{
  // Everything after the first dot, trimmed: status "TJ.01.123" gives key "01.123"; with no dot
  // the key is empty.
  const qsizetype dot = statusText_.indexOf(u'.');
  return dot < 0 ? QString() : statusText_.mid(dot + 1).trimmed();
}

void QuickRegistration::setStatus(const QString& text, const QColor& colour)
{
  statusText_ = text;
  statusColour_ = colour;
  // An error colour always disables OK; other colours leave okEnabled_ as it was, so callers
  // enable it themselves.
  if (colour == errorColour())
    okEnabled_ = false;
}

void QuickRegistration::reloadFolders()
{
  QStringList names;
  try {
    if (sources_.folderNames)
      names = sources_.folderNames();
  } catch (const std::exception&) {
    // A failing folder source leaves the list and its selection untouched.
    return;  // the list stays as it was
  }
  // The selection is reset only when the list changed, so a chosen folder survives a reload of the
  // same list; a non-empty list with no selection gets its first folder.
  if (names != folders_.items) {
    folders_.items = names;
    folders_.current = -1;
  }
  if (!folders_.items.isEmpty() && folders_.current < 0)
    folders_.current = 0;
}

void QuickRegistration::prepareNew()
{
  timer_.stop();
  advancedVisible_ = true;
  number_.clear();
  reloadFolders();
  // These catalogue courts are replaced by the answers' courts once query() runs.
  courts_.items = courtChoices(sources_.courtShortNames ? sources_.courtShortNames() : QStringList());
  courts_.current = -1;
  // The dialog is reused: answers of an earlier registration do not carry over.
  answers_.clear();
  types_ = Choices{};
  types_.enabled = false;
  excludedType_.clear();
  courtFilter_.clear();
  caption_ = newCaption();
  folders_.enabled = true;
  courts_.enabled = true;
  courts_.visible = true;
  numberEnabled_ = true;
  setStatus({}, neutralColour());
  // The neutral setStatus above does not enable OK, so it is enabled here.
  okEnabled_ = true;
  armed_ = true;
  emit changed();
}

void QuickRegistration::prepareTypeChange()
{
  reloadFolders();
  caption_ = changeCaption();
  folders_.enabled = false;
  numberEnabled_ = false;
  courts_.visible = false;
  advancedVisible_ = false;
  emit changed();
}

void QuickRegistration::prepareAnswer(const QString& court, const QString& queryType, const QString& number)
{
  // reset() after prepareNew() empties the catalogue courts, so fillCourts() lists only this
  // answer's court.
  prepareNew();
  reset();
  // The caller's answer is used as if the service had returned it, described as an electronic
  // lawsuit.
  answers_ = {Suggestion{number, court, queryType, translated(kElectronic)}};
  number_ = number;
  fillCourts();
  emit changed();
}

void QuickRegistration::reset()
{
  reloadFolders();
  setStatus({}, neutralColour());
  number_.clear();
  courts_.items.clear();
  courts_.current = -1;
  types_.items.clear();
  types_.current = -1;
  answers_.clear();
  excludedType_.clear();
  courtFilter_.clear();
  emit changed();
}

int QuickRegistration::query(QString number, QString court)
{
  timer_.stop();  // a delayed query would only repeat this one
  reset();
  courtFilter_ = court;
  // For "01.0001234" the excluded type is "01" and the service gets "0001234"; a number without
  // "." as its third character excludes nothing and is sent whole.
  excludedType_ = number.size() > 2 && number.at(2) == u'.' ? number.left(2) : QString();
  // While disarmed, numberEdited() starts no further query.
  armed_ = false;
  courts_.enabled = true;
  folders_.enabled = true;
  // OK stays disabled until computeKey() finds an answer matching the chosen court and type.
  okEnabled_ = false;
  number_ = number;
  emit changed();

  // A stored number carries its query type in front ("01.0001234-..."): the
  // service knows the lawsuit number alone.
  if (sources_.suggest)
    answers_ = sources_.suggest(excludedType_.isEmpty() ? number : number.mid(3), court);
  fillCourts();
  // An error is shown only for a non-blank number with no answers: the unified-number problem when
  // there is one, otherwise the not-found text.
  if (answers_.isEmpty() && !number.trimmed().isEmpty()) {
    // Say why nothing can be chosen: a wrong unified number, or one the
    // service does not know (the advanced window takes any number).
    const QString why = UnifiedNumberCheck::problem(number);
    setStatus(why.isEmpty() ? translated(kNotFound) : why, errorColour());
  }
  armed_ = true;
  emit changed();
  // The count includes answers of the excluded type, which fillTypes() drops, so a positive count
  // can still leave no type to choose.
  return int(answers_.size());
}

void QuickRegistration::fillCourts()
{
  courts_.items.clear();
  // Courts appear in the order of their first answer, each once; the first is selected, and the
  // list is enabled only with two or more.
  for (const Suggestion& s : answers_)
    if (!courts_.items.contains(s.orgao))
      courts_.items << s.orgao;
  courts_.current = courts_.items.isEmpty() ? -1 : 0;
  if (!courts_.items.isEmpty())
    fillTypes();
  courts_.enabled = courts_.items.size() >= 2;
}

void QuickRegistration::fillTypes()
{
  types_.items.clear();
  types_.current = -1;
  QStringList seen;
  const QString court = courtText();
  for (const Suggestion& s : answers_) {
    // Skips other courts, answers whose type code equals the excluded one, and repeated types.
    if (s.orgao != court || typeCode(s.tipoConsulta) == excludedType_ || seen.contains(s.tipoConsulta))
      continue;
    seen << s.tipoConsulta;
    // The item starts with the query type, so computeKey() can match on its first two characters.
    types_.items << s.tipoConsulta + QStringLiteral(" - ") + s.descricao;
  }
  if (!types_.items.isEmpty()) {
    types_.current = 0;
    computeKey();
  }
  types_.enabled = types_.items.size() >= 2;
}

void QuickRegistration::computeKey()
{
  // Cleared first: when no answer matches, the status stays empty and key() returns empty.
  setStatus({}, neutralColour());
  const QString court = courtText();
  const QString type = typeCode(types_.currentText());
  for (const Suggestion& s : answers_) {
    if (s.orgao == court && typeCode(s.tipoConsulta) == type) {
      setStatus(s.orgao + u'.' + s.tipoConsulta + u'.' + s.numero, keyColour());
      okEnabled_ = true;
      return;
    }
  }
}

void QuickRegistration::selectCourt(const QString& court)
{
  // A court not in the list gives -1, so nothing is selected.
  courts_.current = int(courts_.items.indexOf(court));
  emit changed();
}

void QuickRegistration::selectFolder(const QString& folder)
{
  folders_.current = int(folders_.items.indexOf(folder));
  emit changed();
}

void QuickRegistration::numberEdited(const QString& text)
{
  number_ = text;
  // Typing clears an error status; OK stays disabled until a key is formed again.
  if (statusColour_ == errorColour())
    setStatus({}, neutralColour());
  if (armed_) {
    QString digits = text;
    digits.remove(u'.').remove(u'-');
    // For example "0001234-56.2020.8.26.0100" has 20 digits once dots and dashes are removed, so
    // it is queried without waiting for the timer.
    if (digits.size() == kUnifiedDigits) {
      query(core::maskCnj(digits));
      return;
    }
    // An active timer is not restarted, so the query fires one interval after typing first passed
    // 5 characters, however much is typed after that.
    if (text.size() > kTimerStartLength && !timer_.isActive())
      timer_.start();
  }
  emit changed();
}

void QuickRegistration::timerFired()
{
  timer_.stop();
  query(number_.trimmed());
}

void QuickRegistration::courtChosen(int index)
{
  // An out-of-range index selects no court; the types are refilled for whatever court is now
  // selected.
  courts_.current = index >= 0 && index < courts_.items.size() ? index : -1;
  fillTypes();
  emit changed();
}

void QuickRegistration::typeChosen(int index)
{
  types_.current = index >= 0 && index < types_.items.size() ? index : -1;
  computeKey();
  emit changed();
}

int QuickRegistration::folderChosen(int index)
{
  folders_.current = index >= 0 && index < folders_.items.size() ? index : -1;
  int result = 0;
  // The number is queried only when court, folder and number are set and no answers exist yet. No
  // answers returns kResultAdvanced so the caller can open the advanced window; otherwise OK is
  // enabled.
  if (!courtText().isEmpty() && !folderText().isEmpty() && !number_.isEmpty() && answers_.isEmpty()) {
    if (query(number_) == 0)
      result = kResultAdvanced;
    else
      okEnabled_ = true;
  }
  emit changed();
  return result;
}

bool QuickRegistration::refuse(const QString& text, Control control, Control* focus)
{
  // The error colour disables OK, and returning false lets accept() return this call directly.
  setStatus(text, errorColour());
  if (focus)
    *focus = control;
  emit changed();
  return false;
}

bool QuickRegistration::accept(Control* focus)
{
  // Reset first, so a passing check leaves the focus at None.
  if (focus)
    *focus = Control::None;
  // Checked in this order and the first failure wins: folder, number, court, type, number format,
  // catalogue, duplicate.
  if (folders_.current < 0)
    return refuse(translated(kNoFolder), Control::Folder, focus);
  if (number_.trimmed().isEmpty())
    return refuse(translated(kNoNumber), Control::Number, focus);
  if (courts_.current < 0)
    return refuse(translated(kNoCourt), Control::Court, focus);
  if (types_.current < 0)
    return refuse(translated(kNoType), Control::Type, focus);
  if (const QString why = UnifiedNumberCheck::problem(number_); !why.isEmpty())
    return refuse(why, Control::Number, focus);
  // Without a court-names source, the catalogue and duplicate checks are skipped.
  if (sources_.courts) {
    const int code = sources_.courts->code(courtText());
    // A court the catalogue does not know could only be saved under code -1.
    if (code <= 0)
      return refuse(translated(kUnknownCourt).arg(courtText()), Control::Court, focus);
    if (tree_) {
      const QString k = key();
      // The duplicate is sought under the court's full name and the key; the message names the
      // found node's grandparent as its folder, or nothing when it has none.
      if (const TreeNode* found = tree_->localizaNoTribunal(sources_.courts->fullName(code), k)) {
        const QString folder = found->parent && found->parent->parent ? found->parent->parent->text : QString();
        return refuse(translated(kExists).arg(k, folder), Control::None, focus);
      }
    }
  }
  return true;
}

}  // namespace workspace
