// TfrmMandaEMail: shown while the error report of a plug-in run goes to our
// support ("Enviando informações ao suporte, aguarde ..."); closed by its
// owner when the sending ends.
#pragma once

#include <QDialog>

namespace update {

class TfrmMandaEMail : public QDialog {
  Q_OBJECT
public:
  explicit TfrmMandaEMail(QWidget* parent = nullptr);
};

}  // namespace update
