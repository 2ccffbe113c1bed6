// Splits the bytes of one connection into HTTP/1.1 requests: request line,
// headers, and a body by "Content-Length" or "Transfer-Encoding: chunked".
// Requests may arrive in any number of pieces, and several may follow each
// other on one connection.
#pragma once

#include "tools/fakehttp/request.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace fakehttp {

class RequestParser {
public:
  static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
  static constexpr qsizetype kMaxBodyBytes = 256 * 1024 * 1024;

  void append(const QByteArray& bytes) { buffer_.append(bytes); }

  // The next whole request, taken off the buffer; nothing while it is
  // incomplete or once the input was found malformed (see bad()).
  std::optional<Request> next();

  bool bad() const { return !error_.isEmpty(); }
  const QString& error() const { return error_; }

private:
  // Decodes a chunked body starting at `from`; false while incomplete.
  bool takeChunked(qsizetype from, QByteArray* body, qsizetype* end);
  std::optional<Request> fail(const QString& why);

  QByteArray buffer_;
  QString error_;
};

}  // namespace fakehttp
