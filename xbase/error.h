// The engine's one exception type. what() is an English message for the log
// and the user (tests and support read it, so its wording stays); kind() is
// what callers decide on.
#pragma once

#include <stdexcept>
#include <string>

namespace xbase {

enum class ErrorKind {
  // A data, memo or index file could not be opened or created (missing,
  // no permission, a directory): "Error opening: ...", "Error creating ...".
  CannotOpen,
  // Bytes a file should hold could not be read: the read failed, or the file
  // ends before them ("Error reading file ...").
  ReadFailed,
  // Any other system call on a file failed: write, truncate, flush, lock,
  // unlock, rename, remove.
  Io,
  // Another user holds the table or record lock.
  Locked,
  // The tag or field a caller named is not there.
  NotFound,
  // A post would put a second entry with one key into a unique tag.
  UniqueKey,
  // The structural index is damaged, missing or does not fit its table:
  // building it again from the table repairs it ("The Index ...").
  DamagedIndex,
  // The data or memo file is not what it claims to be (bad header, bad memo
  // pointer).
  DamagedData,
  // A key or filter expression does not compile, or cannot be evaluated.
  InvalidExpression,
  // A write on a table or file opened read-only.
  ReadOnly,
  // A file or value would grow past what the format holds.
  LimitExceeded,
  // The caller asked for something the engine does not do: a bad table or
  // tag definition, a key of the wrong length, no current record, no tag
  // selected, a table not open exclusively where that is needed.
  InvalidArgument,
};

class Error : public std::runtime_error {
public:
  Error(ErrorKind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}

  ErrorKind kind() const noexcept { return kind_; }

private:
  ErrorKind kind_;
};

}  // namespace xbase
