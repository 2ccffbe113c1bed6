// TfrmMostraImagem: a court's captcha for the user to read ("para continuar
// a consulta"), always on top: the image and the plug-in's text, the code
// typed in edtCodigo, "OK" or "Desistir" (which gives up every later
// captcha of the run). A countdown gives up by itself after 75 seconds;
// typing starts the current second again. An image the plug-in names by an
// http(s) address is fetched by the window (at most 2 MiB); a local file is
// shown as it is.
#pragma once

#include "update/run/captchacountdown.h"

#include <QDialog>
#include <QTimer>

#include <optional>

class QLineEdit;
class QNetworkAccessManager;
class QPushButton;
class QTextBrowser;

namespace update {

class TfrmMostraImagem : public QDialog {
  Q_OBJECT

public:
  static constexpr int kResultOk = 1;
  static constexpr int kResultGiveUp = 3;

  TfrmMostraImagem(int slot, const QString& image, const QString& html, QWidget* parent = nullptr,
                   int seconds = CaptchaCountdown::kSeconds);

  // Modal use: the code typed, or nullopt when the user gave up (or the
  // time ran out).
  static std::optional<QString> ask(int slot, const QString& image, const QString& html, QWidget* parent);

  QString code() const;

private:
  void onSecond();

  CaptchaCountdown countdown_;
  QTimer second_;
  QTextBrowser* view_;
  QLineEdit* code_;
  QPushButton* ok_;
  QPushButton* giveUp_;
  QNetworkAccessManager* network_ = nullptr;  // only for a remote image
};

}  // namespace update
