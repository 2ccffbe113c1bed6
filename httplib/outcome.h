// The status and message a finished request gets, from what the transport
// and the server said.
#pragma once

#include <QString>

#include <cstdint>

namespace httplib {

enum Status : uint8_t {
  kDone = 0,
  kRunning = 1,
  kTimedOut = 2,
  kNoAnswer = 3,
  kServerFailure = 4,
  kCancelled = 6,
  kRefused = 8,
  kNotModified = 9,
};

struct Outcome {
  uint8_t status = kDone;
  QString message;
};

// What happened below HTTP.
struct Transport {
  enum class Kind {
    None,        // the server answered (its status says the rest)
    Busy,        // "HTTP está ocupado"
    NoData,      // the connection closed before an answer
    Aborted,     // cancelled by the caller
    Connection,  // a connection failure without a code of its own
    Coded,       // any other failure, with a code and a text
  };
  Kind kind = Kind::None;
  int code = 0;
  QString text;
};

// `httpStatus` and `reason` are the answer's (when Transport::None);
// `download` is a request whose body goes to a file: only 2xx is written,
// anything else below 500 but 304 and the listed statuses is refused.
Outcome outcomeOf(const Transport& transport, int httpStatus, const QString& reason, bool download);

// The percentage after a chunk: with a known length, received / length *
// range + base, rounded; without it, one tenth (rounded) of the way from
// `current` to range + base.
uint8_t progressAfter(qint64 received, qint64 length, uint8_t current, uint8_t range, uint8_t base);

Outcome timedOut();
Outcome busy();

}  // namespace httplib
