// TfrmRestaura ("Problemas no banco de dados do Pleitor"): shown when the
// integrity check finds damaged lawsuits. It offers the recovery of the
// damaged memos ("Corrige"), a restore from a backup ("Restaurar", starting
// in the backup directory) or to leave ("Ignora o problema e encerra o
// Pleitor "). The program ends after this window, so a restore made here is
// kept at once; the next start rebuilds the indexes.
#pragma once

#include "backup/backupcontext.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace backup {

class TfrmRestaura : public QDialog {
  Q_OBJECT

public:
  explicit TfrmRestaura(BackupContext context, QWidget* parent = nullptr);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void createWidgets();
  void announce();
  void fix();
  void restore();

  BackupContext c_;
  bool announced_ = false;
  QLabel* lblTexto_ = nullptr;
  QPushButton* btnCorrige_ = nullptr;
  QPushButton* btnRestaurar_ = nullptr;
  QPushButton* btnIgnora_ = nullptr;
};

}  // namespace backup
