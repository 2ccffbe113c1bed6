// The errors of the archive writer and reader. Each carries the message the
// user sees (core::Error::message) and a technical detail for the log.
//
//   EComprimeError    writing an archive went wrong
//   EDescomprimeError reading an archive went wrong, or the archive is not
//                     sound
//   EFileError        a file outside the archive (a data file being saved,
//                     a restored file being written) failed; the caller
//                     words the message with its code and name
#pragma once

#include "core/error.h"

namespace backup {

class EComprimeError : public core::Error {
public:
  using core::Error::Error;
};

class EDescomprimeError : public core::Error {
public:
  using core::Error::Error;
};

class EFileError : public core::Error {
public:
  EFileError(int code, QString path, QString detail)
      : core::Error(detail, detail), code_(code), path_(std::move(path)) {}
  int code() const { return code_; }
  const QString& path() const { return path_; }

private:
  int code_;
  QString path_;
};

}  // namespace backup
