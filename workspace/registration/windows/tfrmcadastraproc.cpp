// The advanced registration window's widgets and their binding to
// AdvancedRegistration.
#include "workspace/registration/windows/tfrmcadastraproc.h"

#include "workspace/registration/advancedregistration.h"

#include "core/widgets/vexmaredit.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace workspace {

namespace {

// The combo is refilled only when its items differ from the wanted list, so an unchanged list is
// left alone; the blocker silences clear, addItems and setCurrentIndex. A current index of -1
// shows no selection.
void showItems(QComboBox* combo, const QStringList& items, int current)
{
  const QSignalBlocker block(combo);
  QStringList shown;
  for (int i = 0; i < combo->count(); ++i)
    shown.append(combo->itemText(i));
  if (shown != items) {
    combo->clear();
    combo->addItems(items);
  }
  combo->setCurrentIndex(current);
}

// A local help address ("path#anchor") as a URL, and back.
QUrl urlOf(const QString& address)
{
  // Splits at the first '#': "help/tj.htm#num" becomes a local file URL for "help/tj.htm" with
  // fragment "num"; without '#' the whole address is the path.
  const qsizetype hash = address.indexOf(u'#');
  QUrl url = QUrl::fromLocalFile(hash < 0 ? address : address.left(hash));
  if (hash >= 0)
    url.setFragment(address.mid(hash + 1));
  return url;
}

QString addressOf(const QUrl& url)
{
  // The inverse of urlOf, so a link followed inside the help comes back in the same "path#anchor"
  // form the model uses.
  QString address = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::RemoveFragment);
  if (url.hasFragment())
    address += u'#' + url.fragment();
  return address;
}

}  // namespace

// Widgets must exist before connectWidgets wires them, and showState then fills them from the
// model's current state.
TfrmCadastraProc::TfrmCadastraProc(AdvancedRegistration& model, QWidget* parent) : QDialog(parent), model_(model)
{
  setObjectName(QStringLiteral("frmCadastraProc"));
  //: Caption of the advanced registration window.
  setWindowTitle(tr("Cadastramento de Processo"));
  setMinimumSize(360, 380);
  createWidgets();
  connectWidgets();
  showState();
}

TfrmCadastraProc::~TfrmCadastraProc() = default;

void TfrmCadastraProc::createWidgets()
{
  // Widgets here are created without a parent; the layouts and the splitter reparent them under
  // the dialog, which then owns them.
  auto* left = new QWidget;
  auto* grid = new QGridLayout(left);
  int row = 0;
  //: Label of the folder list.
  auto* lbPasta = new QLabel(tr("Pasta"));
  cmbPasta_ = new QComboBox;
  cmbPasta_->setObjectName(QStringLiteral("cmbPasta"));
  grid->addWidget(lbPasta, row, 0);
  grid->addWidget(cmbPasta_, row++, 1);

  //: Label of the court filter and court list.
  lbOrgao_ = new QLabel(tr("Órgão"));
  lbOrgao_->setObjectName(QStringLiteral("lbOrgao"));
  cmbFiltro_ = new QComboBox;
  cmbFiltro_->setObjectName(QStringLiteral("cmbFiltro"));
  cmbOrgao_ = new QComboBox;
  cmbOrgao_->setObjectName(QStringLiteral("cmbOrgao"));
  cmbOrgao_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmbOrgao_->setMinimumContentsLength(28);
  grid->addWidget(lbOrgao_, row, 0);
  grid->addWidget(cmbFiltro_, row++, 1);
  grid->addWidget(cmbOrgao_, row++, 1);

  // Slots are numbered from 1 and stored at n - 1; slot 1 gets only a list and no edit, so the
  // code that reaches edtCampo_ checks for a null entry or a slot of at least 2.
  for (int n = 1; n <= kSlots; ++n) {
    QLabel*& label = lbCampo_[size_t(n - 1)];
    label = new QLabel;
    label->setObjectName(QStringLiteral("lbCampo%1").arg(n));
    QComboBox*& list = cmbCampo_[size_t(n - 1)];
    list = new QComboBox;
    list->setObjectName(QStringLiteral("cmbCampo%1").arg(n));
    auto* fields = new QVBoxLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(list);
    if (n > 1) {
      core::TVexmarEdit*& edit = edtCampo_[size_t(n - 1)];
      edit = new core::TVexmarEdit;
      edit->setObjectName(QStringLiteral("edtCampo%1").arg(n));
      edit->setMaxLength(AdvancedRegistration::kEditMaxLength);
      fields->addWidget(edit);
    }
    grid->addWidget(label, row, 0);
    grid->addLayout(fields, row++, 1);
  }
  // The stretch row takes the spare height, keeping the fields at the top and the buttons at the
  // bottom.
  grid->setRowStretch(row++, 1);

  //: Registers the lawsuit.
  btnOk_ = new QPushButton(tr("OK"));
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnOk_->setDefault(true);
  //: Closes the window.
  btnRetorna_ = new QPushButton(tr("Retorna"));
  btnRetorna_->setObjectName(QStringLiteral("btnRetorna"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnRetorna_);
  grid->addLayout(buttons, row, 0, 1, 2);

  //: Group of the court's help page.
  auto* help = new QGroupBox(tr("Como Preencher"));
  help->setObjectName(QStringLiteral("gbAjuda"));
  wbAjuda_ = new QTextBrowser;
  wbAjuda_->setObjectName(QStringLiteral("wbAjuda"));
  wbAjuda_->setOpenLinks(false);
  auto* helpLayout = new QVBoxLayout(help);
  helpLayout->addWidget(wbAjuda_);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(left);
  splitter->addWidget(help);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({380, 380});

  lbChave_ = new QLabel;
  lbChave_->setObjectName(QStringLiteral("lbChave"));
  lbChave_->setAutoFillBackground(true);
  lbChave_->setAlignment(Qt::AlignCenter);
  // Hidden until showStatus finds a status the model wants shown.
  lbChave_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addWidget(lbChave_);
}

void TfrmCadastraProc::connectWidgets()
{
  // Every model change redraws the whole window; user actions go to the model first and then ask
  // it where the focus goes.
  connect(&model_, &AdvancedRegistration::changed, this, &TfrmCadastraProc::showState);
  // activated fires only on a user choice, not on the setCurrentIndex in showItems, so a redraw
  // never loops back into the model.
  connect(cmbPasta_, &QComboBox::activated, this, [this](int i) {
    model_.selectFolder(i);
    applyFocus();
  });
  connect(cmbFiltro_, &QComboBox::activated, this, [this](int i) {
    model_.selectFilter(i);
    applyFocus();
  });
  connect(cmbOrgao_, &QComboBox::activated, this, [this](int i) {
    model_.selectCourt(i);
    applyFocus();
  });
  for (int n = 1; n <= kSlots; ++n) {
    connect(cmbCampo_[size_t(n - 1)], &QComboBox::activated, this, [this, n](int i) {
      model_.chooseOption(n, i);
      applyFocus();
    });
    if (core::TVexmarEdit* edit = edtCampo_[size_t(n - 1)])
      connect(edit, &QLineEdit::textChanged, this, [this, n](const QString& text) { model_.setEditText(n, text); });
  }
  connect(btnOk_, &QPushButton::clicked, this, &TfrmCadastraProc::okClicked);
  connect(btnRetorna_, &QPushButton::clicked, this, &QDialog::reject);
  connect(wbAjuda_, &QTextBrowser::anchorClicked, this, &TfrmCadastraProc::helpLinkClicked);
}

// Returns -1 without showing the window when prepare refuses; otherwise the number is carried over
// and the result of exec is returned.
int TfrmCadastraProc::runNewLawsuit(const QString& folder, const QString& courtName, const QString& type,
                                    const QString& number)
{
  if (!model_.prepare(folder, courtName, type))
    return -1;
  model_.carryNumber(number);
  applyFocus();
  return exec();
}

// The filter goes back to its first entry before the prefill, and the clipping ids are kept in the
// model before the modal run.
int TfrmCadastraProc::runPrefilled(const QString& number, const QString& courtShortName, const QString& clippingIds)
{
  model_.selectFilter(0);
  model_.prefill(number, courtShortName);
  model_.setPendingClippings(clippingIds);
  applyFocus();
  return exec();
}

// ---- showing the model's state -------------------------------------------------

void TfrmCadastraProc::showState()
{
  showItems(cmbPasta_, model_.folders(), model_.folderIndex());
  showItems(cmbFiltro_, model_.filters(), model_.filterIndex());
  showItems(cmbOrgao_, model_.courtNames(), model_.courtIndex());
  // The court label, filter and list are shown or hidden together.
  const bool courts = model_.courtListShown();
  lbOrgao_->setVisible(courts);
  cmbFiltro_->setVisible(courts);
  cmbOrgao_->setVisible(courts);
  showSlots();
  showHelp();
  showStatus();
}

void TfrmCadastraProc::showSlots()
{
  const catalogue::KeyFieldSlots& keySlots = model_.keySlots();
  for (int n = 1; n <= kSlots; ++n) {
    const catalogue::KeyFieldSlots::Slot& s = keySlots.slot(n);
    QLabel* label = lbCampo_[size_t(n - 1)];
    label->setText(s.label);
    label->setVisible(s.labelShown);
    QComboBox* list = cmbCampo_[size_t(n - 1)];
    showItems(list, s.items, s.selected);
    list->setVisible(s.listShown);
    if (core::TVexmarEdit* edit = edtCampo_[size_t(n - 1)]) {
      const QSignalBlocker block(edit);
      // A slot without an edit description gets an empty mask; template and text are written only
      // when they differ, so a redraw with unchanged values leaves the editor the user is typing
      // in untouched.
      const QString mask = s.edit ? s.edit->mask : QString();
      if (edit->templateText() != mask)
        edit->setTemplateText(mask);
      if (edit->text() != s.text)
        edit->setText(s.text);
      edit->setVisible(s.editShown);
    }
  }
}

void TfrmCadastraProc::showHelp()
{
  const QString& address = model_.helpAddress();
  // Skipping an unchanged address keeps the page and its scroll position on redraw; shownHelp_ is
  // updated even when the file is missing, so it is not checked again until the address changes.
  if (address == shownHelp_)
    return;
  shownHelp_ = address;
  const QUrl url = urlOf(address);
  if (QFileInfo(url.toLocalFile()).isFile())
    wbAjuda_->setSource(url);
  else
    wbAjuda_->clear();
}

void TfrmCadastraProc::showStatus()
{
  const AdvancedRegistration::Status& status = model_.status();
  lbChave_->setText(status.text);
  QPalette palette = lbChave_->palette();
  palette.setColor(QPalette::Window, status.colour);
  lbChave_->setPalette(palette);
  lbChave_->setVisible(status.shown);
}

void TfrmCadastraProc::applyFocus()
{
  using Focus = AdvancedRegistration::Focus;
  QWidget* target = nullptr;
  // The model picks the control; an edit is focused only for slots 2 to kSlots, and an absent or
  // disabled target leaves the focus where it is.
  switch (model_.focus()) {
  case Focus::Folder: target = cmbPasta_; break;
  case Focus::Court: target = cmbOrgao_; break;
  case Focus::Type: target = cmbCampo_[0]; break;
  case Focus::Edit: {
    const int n = model_.focusSlot();
    if (n >= 2 && n <= kSlots)
      target = edtCampo_[size_t(n - 1)];
    break;
  }
  case Focus::Ok: target = btnOk_; break;
  case Focus::None: break;
  }
  if (target && target->isEnabled())
    target->setFocus();
}

// ---- user actions ------------------------------------------------------------------

void TfrmCadastraProc::okClicked()
{
  const AdvancedRegistration::OkResult result = model_.ok();
  // Only a Linked result closes the window as accepted; any other keeps it open and moves the
  // focus where the model asks.
  if (result == AdvancedRegistration::OkResult::Linked) {
    accept();
    return;
  }
  applyFocus();
}

void TfrmCadastraProc::helpLinkClicked(const QUrl& url)
{
  // With setOpenLinks(false) the browser does not follow links itself; the page changes only when
  // the model's help address changes and the window redraws.
  model_.helpNavigated(addressOf(url));
  applyFocus();
}

}  // namespace workspace
