// TfrmConfirma ("Atenção"): the last word before a restore. It names the
// archive and its date and says that everything added since will be lost;
// OK is enabled only while the typed text, upper-cased, is "SIM".
#pragma once

#include <QDateTime>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace backup {

class TfrmConfirma : public QDialog {
  Q_OBJECT

public:
  TfrmConfirma(const QString& archiveName, const QDateTime& archiveDate, QWidget* parent = nullptr);

  // The warning shown for an archive and its date.
  static QString warningText(const QString& archiveName, const QDateTime& archiveDate);

private:
  void createWidgets(const QString& text);
  void typed(const QString& text);

  QLabel* lblAviso_ = nullptr;
  QLineEdit* edtConfirma_ = nullptr;
  QPushButton* btnOk_ = nullptr;
  QPushButton* btnCancela_ = nullptr;
};

}  // namespace backup
