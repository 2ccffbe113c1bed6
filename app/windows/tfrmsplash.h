// The splash window: the program's picture, its version line, two lines of
// progress text and a progress bar while the program starts; shown again,
// modally, as the About box ("Sobre"), which a click on the picture closes.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace app {

class TfrmSplash : public QDialog {
  Q_OBJECT

public:
  explicit TfrmSplash(QWidget* parent = nullptr);

  void setVersionLine(const QString& line);
  QString versionLine() const;
  // The first text line (start-up steps); the second one stays as it is.
  void setText(const QString& text);
  void clearTexts();
  QProgressBar* progressBar() { return progress_; }

  // Shows the window as the About box: texts cleared, modal.
  void showAbout(const QString& versionLine);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  QLabel* version_;
  QLabel* text1_;
  QLabel* text2_;
  QLabel* link_;
  QProgressBar* progress_;
  bool about_ = false;
};

}  // namespace app
