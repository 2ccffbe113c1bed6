// How a sign-in to the control service ended, as the start-up needs it: the
// network error of the request (NoError when it went through), the
// certificate errors of its TLS handshake, and the client's text for the log.
#pragma once

#include <QList>
#include <QNetworkReply>
#include <QSslError>
#include <QString>

namespace app {

struct ControlSignInResult {
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QList<QSslError> sslErrors;
  QString text;

  // The server's certificate was refused: the user may go on without
  // certificate verification.
  bool certificateRefused() const { return error == QNetworkReply::SslHandshakeFailedError || !sslErrors.isEmpty(); }
};

}  // namespace app
