/*
 * Builds the lawsuit edit dialog and keeps its widgets in step with a LawsuitEdit, which holds the
 * record, the moves between records and the edit state. The constructor creates the widgets and
 * then calls load, which copies LawsuitEdit::fields into them under the loading_ flag so the
 * change handlers stay quiet, then enables the buttons from LawsuitEdit::navigator. A user change
 * calls LawsuitEdit::edited; the move buttons, confirm, cancel and leaving hand the typed fields
 * or the move to LawsuitEdit and reload afterwards, so the window always redraws whatever the
 * model now holds. Party names are converted between CR LF and line feeds on the way in and out.
 */
#include "workspace/registration/windows/tfrmalteraproc.h"

#include "storage/lawsuitrecords.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace workspace {

namespace {

// These are only marked for translation here and translated with tr() where used, so the context
// string has to match the class's qualified name for the translations to be found.
const char* const kCaption = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Edição de Processo");
const char* const kCourt = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Tribunal");
const char* const kName = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Título");
const char* const kKey = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Processo");
const char* const kHearing = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Audiência");
const char* const kHearingHint = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Data da próx. audiência");
const char* const kRegistered = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Data de cadastramento");
const char* const kRegisteredHint =
    QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Data em que o processo foi inserido no sistema");
const char* const kLastQuery = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Última Consulta");
const char* const kSuspended = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Consulta Suspensa");
const char* const kSuspendedHint = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Suspende/Reativa");
const char* const kSuspendedStatus =
    QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Suspende ou reativa a consulta a este processo");
const char* const kFirst = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Primeiro");
const char* const kPrior = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Anterior");
const char* const kNext = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Próximo");
const char* const kLast = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Último");
const char* const kConfirm = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Confirma");
const char* const kCancel = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Cancela");
const char* const kReturn = QT_TRANSLATE_NOOP("workspace::TfrmAlteraProc", "Retorna");

// The party fields keep their names one per line, separated by CR LF.
QString shown(const QString& stored) { return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// The inverse of shown: each line feed typed in the editor becomes CR LF, so "Ana\nBia" is written
// back as "Ana\r\nBia".
QString stored(const QString& shown) { return QString(shown).replace(u'\n', QStringLiteral("\r\n")); }

}  // namespace

// edit_ is a reference, so the LawsuitEdit must outlive the window; load runs after createWidgets
// because it writes into the widgets.
TfrmAlteraProc::TfrmAlteraProc(LawsuitEdit& edit, QWidget* parent) : QDialog(parent), edit_(edit)
{
  setObjectName(QStringLiteral("frmAlteraProc"));
  setWindowTitle(tr(kCaption));
  createWidgets();
  load();
}

// Each run builds a fresh dialog on the stack and blocks in exec until it closes; the dialog is
// destroyed when the call returns and the exec result is not passed on.
LawsuitEdit::Window TfrmAlteraProc::modal(QWidget* parent)
{
  return [parent](LawsuitEdit& edit) {
    TfrmAlteraProc window(edit, parent);
    window.exec();
  };
}

// The same translated hint is used as tool tip and status tip, so hovering also writes it into the
// dialog's own status bar through event().
QToolButton* TfrmAlteraProc::navigatorButton(const char* name, const char* symbol, const char* hint)
{
  auto* b = new QToolButton(this);
  b->setObjectName(QLatin1String(name));
  b->setText(QString::fromUtf8(symbol));
  b->setToolTip(tr(hint));
  b->setStatusTip(tr(hint));
  return b;
}

void TfrmAlteraProc::createWidgets()
{
  pnlTitulo_ = new QLabel(edit_.title(), this);
  pnlTitulo_->setObjectName(QStringLiteral("pnlTitulo"));
  pnlTitulo_->setAlignment(Qt::AlignCenter);
  pnlTitulo_->setFrameShape(QFrame::Panel);
  QFont bold = pnlTitulo_->font();
  bold.setBold(true);
  pnlTitulo_->setFont(bold);

  lblTribunal_ = new QLabel(edit_.courtLabel(), this);
  lblTribunal_->setObjectName(QStringLiteral("lblTribunal"));
  edtNome_ = new QLineEdit(this);
  edtNome_->setObjectName(QStringLiteral("edtNome"));
  edtNome_->setMaxLength(250);
  edtChaveProc_ = new QLineEdit(this);
  edtChaveProc_->setObjectName(QStringLiteral("edtChaveProc"));
  // One less than the records' key limit, so a typed key always stays below that limit.
  edtChaveProc_->setMaxLength(storage::LawsuitRecords::kKeyLimit - 1);
  lblTitParteA_ = new QLabel(this);
  lblTitParteA_->setObjectName(QStringLiteral("lblTitParteA"));
  memParteA_ = new QPlainTextEdit(this);
  memParteA_->setObjectName(QStringLiteral("memParteA"));
  lblTitParteB_ = new QLabel(this);
  lblTitParteB_->setObjectName(QStringLiteral("lblTitParteB"));
  memParteB_ = new QPlainTextEdit(this);
  memParteB_->setObjectName(QStringLiteral("memParteB"));
  // Builds the fields the user sees but cannot change; with a null hint no tips are set, as for
  // the last query field.
  auto readOnly = [this](const char* name, const char* hint) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    // Drawn on the window's colour, like a label, so nobody tries to type.
    QPalette look = e->palette();
    look.setColor(QPalette::Base, look.color(QPalette::Window));
    e->setPalette(look);
    // ClickFocus keeps these fields out of the Tab order while still letting a click select their
    // text for copying.
    e->setFocusPolicy(Qt::ClickFocus);
    if (hint) {
      e->setToolTip(tr(hint));
      e->setStatusTip(tr(hint));
    }
    return e;
  };
  edtAudiencia_ = readOnly("edtAudiencia", kHearingHint);
  edtInicioCob_ = readOnly("edtInicioCob", kRegisteredHint);
  edtUltCons_ = readOnly("edtUltCons", nullptr);
  chkSuspenso_ = new QCheckBox(tr(kSuspended), this);
  chkSuspenso_->setObjectName(QStringLiteral("chkSuspenso"));
  chkSuspenso_->setToolTip(tr(kSuspendedHint));
  chkSuspenso_->setStatusTip(tr(kSuspendedStatus));

  btnPrimeiro_ = navigatorButton("btnPrimeiro", "|◀", kFirst);
  btnAnterior_ = navigatorButton("btnAnterior", "◀", kPrior);
  btnProximo_ = navigatorButton("btnProximo", "▶", kNext);
  btnUltimo_ = navigatorButton("btnUltimo", "▶|", kLast);
  btnConfirma_ = navigatorButton("btnConfirma", "✔", kConfirm);
  btnCancela_ = navigatorButton("btnCancela", "✖", kCancel);
  auto* btnRetorna = new QPushButton(tr(kReturn), this);
  btnRetorna->setObjectName(QStringLiteral("btnRetorna"));
  stbStatus_ = new QStatusBar(this);
  stbStatus_->setObjectName(QStringLiteral("stbStatus"));
  stbStatus_->setSizeGripEnabled(false);

  auto* form = new QFormLayout;
  form->addRow(tr(kCourt), lblTribunal_);
  form->addRow(tr(kName), edtNome_);
  form->addRow(tr(kKey), edtChaveProc_);
  form->addRow(lblTitParteA_, memParteA_);
  form->addRow(lblTitParteB_, memParteB_);
  form->addRow(tr(kHearing), edtAudiencia_);
  form->addRow(tr(kRegistered), edtInicioCob_);
  form->addRow(tr(kLastQuery), edtUltCons_);
  // The empty label keeps the check box in the field column, aligned with the editors above it.
  form->addRow(QString(), chkSuspenso_);
  auto* buttons = new QHBoxLayout;
  for (QToolButton* b : {btnPrimeiro_, btnAnterior_, btnProximo_, btnUltimo_, btnConfirma_, btnCancela_})
    buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(btnRetorna);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pnlTitulo_);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addWidget(stbStatus_);

  // The line edits use textEdited, which fires only on user typing, while the plain text edits and
  // the check box also signal when load writes them; the loading_ check in changed covers those.
  connect(edtNome_, &QLineEdit::textEdited, this, &TfrmAlteraProc::changed);
  connect(edtChaveProc_, &QLineEdit::textEdited, this, &TfrmAlteraProc::keyEdited);
  connect(memParteA_, &QPlainTextEdit::textChanged, this, &TfrmAlteraProc::changed);
  connect(memParteB_, &QPlainTextEdit::textChanged, this, &TfrmAlteraProc::changed);
  connect(chkSuspenso_, &QCheckBox::toggled, this, &TfrmAlteraProc::changed);
  connect(btnPrimeiro_, &QToolButton::clicked, this, [this] { navigate(&LawsuitEdit::first); });
  connect(btnAnterior_, &QToolButton::clicked, this, [this] { navigate(&LawsuitEdit::prior); });
  connect(btnProximo_, &QToolButton::clicked, this, [this] { navigate(&LawsuitEdit::next); });
  connect(btnUltimo_, &QToolButton::clicked, this, [this] { navigate(&LawsuitEdit::last); });
  connect(btnConfirma_, &QToolButton::clicked, this, &TfrmAlteraProc::confirm);
  connect(btnCancela_, &QToolButton::clicked, this, &TfrmAlteraProc::cancel);
  connect(btnRetorna, &QPushButton::clicked, this, &TfrmAlteraProc::leave);
}

// Status tip events from child widgets travel up to the dialog; they are shown here and returning
// true stops them going further.
bool TfrmAlteraProc::event(QEvent* e)
{
  if (e->type() == QEvent::StatusTip) {
    stbStatus_->showMessage(static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  return QDialog::event(e);
}

// Centres the dialog on the primary screen's available area each time it is shown; with no primary
// screen it keeps its position.
void TfrmAlteraProc::showEvent(QShowEvent* e)
{
  QDialog::showEvent(e);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TfrmAlteraProc::load()
{
  // Set before any widget is written and cleared before updateButtons, so the signals raised while
  // filling are ignored by changed.
  loading_ = true;
  const LawsuitEdit::Fields& f = edit_.fields();
  edtNome_->setText(f.title);
  edtChaveProc_->setText(f.key);
  lblTitParteA_->setText(f.partyACaption);
  memParteA_->setPlainText(shown(f.partyA));
  lblTitParteB_->setText(f.partyBCaption);
  memParteB_->setPlainText(shown(f.partyB));
  edtAudiencia_->setText(f.hearing);
  edtInicioCob_->setText(f.registered);
  edtUltCons_->setText(f.lastQuery);
  chkSuspenso_->setChecked(f.suspended);
  loading_ = false;
  updateButtons();
}

// Every button's enabled state comes from LawsuitEdit::navigator; the window keeps none of its
// own.
void TfrmAlteraProc::updateButtons()
{
  const LawsuitEdit::Navigator n = edit_.navigator();
  btnPrimeiro_->setEnabled(n.first);
  btnAnterior_->setEnabled(n.prior);
  btnProximo_->setEnabled(n.next);
  btnUltimo_->setEnabled(n.last);
  btnConfirma_->setEnabled(n.confirm);
  btnCancela_->setEnabled(n.cancel);
}

// Outside loading, tells the model the record was edited and refreshes the buttons, since an edit
// can change which actions the model allows.
void TfrmAlteraProc::changed()
{
  if (loading_)
    return;
  edit_.edited();
  updateButtons();
}

// setText moves the caret to the end, so its position is saved and restored: typing "a" between
// the letters of "AB" gives "AaB" with the caret at 2, becomes "AAB" and the caret returns to 2.
// setText does not emit textEdited, so this does not run again.
void TfrmAlteraProc::keyEdited(const QString& text)
{
  const int caret = edtChaveProc_->cursorPosition();
  edtChaveProc_->setText(text.toUpper());
  edtChaveProc_->setCursorPosition(caret);
  changed();
}

// Starts from the model's current fields so the read-only values and captions pass through
// unchanged, then overwrites only the five editable ones.
LawsuitEdit::Fields TfrmAlteraProc::typed() const
{
  LawsuitEdit::Fields f = edit_.fields();
  f.title = edtNome_->text();
  f.key = edtChaveProc_->text();
  f.partyA = stored(memParteA_->toPlainText());
  f.partyB = stored(memParteB_->toPlainText());
  f.suspended = chkSuspenso_->isChecked();
  return f;
}

// The move's bool result is not used; the window simply reloads whatever record the model holds
// after it.
void TfrmAlteraProc::navigate(bool (LawsuitEdit::*move)())
{
  (edit_.*move)();
  load();
}

// A true result from LawsuitEdit::leave closes the dialog as accepted; while the model is still
// editing, the typed text stays in the widgets so the user can correct it.
void TfrmAlteraProc::leave()
{
  if (edit_.leave(typed()))
    QDialog::accept();
  else if (!edit_.isEditing())
    load();  // the change could not be written: the stored values again
}

// QDialog::reject is not called, so the dialog closes only when LawsuitEdit::leave agrees; a
// refused leave keeps it open.
void TfrmAlteraProc::reject() { leave(); }

// Reloads afterwards so the widgets show what the model kept, whether or not it took the change.
void TfrmAlteraProc::confirm()
{
  edit_.confirm(typed());
  load();
}

// Reloading drops the typed text and shows the model's values again.
void TfrmAlteraProc::cancel()
{
  edit_.cancel();
  load();
}

}  // namespace workspace
