// The engine's kind of failure behind an exception, for the decisions made
// on it (a duplicate key, an index to rebuild, a table file that is
// missing): the kind of an xbase::Error itself, or of the engine error a
// core::Error was raised for. Record operations that turn an engine error
// into a core::Error raise it with std::throw_with_nested inside the
// handler, so the cause (and its kind) travels with it.
#pragma once

#include "xbase/error.h"

#include <exception>
#include <optional>

namespace storage {

// nullopt when no engine error is behind `e`.
std::optional<xbase::ErrorKind> engineErrorKind(const std::exception& e);

inline bool isEngineError(const std::exception& e, xbase::ErrorKind kind) { return engineErrorKind(e) == kind; }

// A post refused because a unique tag already holds the record's key.
inline bool isDuplicateKey(const std::exception& e) { return isEngineError(e, xbase::ErrorKind::UniqueKey); }

}  // namespace storage
