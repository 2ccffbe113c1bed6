// ParallelDeflate: one zlib stream (RFC 1950) compressed on a small pool of
// threads, for the archive writer (tcomprime.h).
//
// The input is cut into pieces of kPieceSize bytes, counted from the start
// of the stream. Each piece is compressed on its own as raw deflate data,
// primed with the kWindowSize bytes before it (deflateSetDictionary), and
// ended with a sync flush, the last one with finish; the zlib header, the
// pieces in order and the Adler-32 of the whole input make the stream. Any
// inflater reads it as one stream. A piece's bytes depend only on its data,
// the data before it and whether it is the last, never on the number of
// threads or on how the input was handed over in write().
//
// Memory stays flat: at most queueDepth() pieces are under way (on the
// threads, or done and not yet handed out), besides the input of the
// write() call in progress and the piece being filled; write() waits for the
// oldest piece when the queue is full. Compressed bytes reach the sink on
// the calling thread, in order; the sink may throw, and may call
// finalLength().
//
// The threads live as long as the object and are joined on every path,
// errors included. A compression failure is thrown as ParallelDeflate::Error
// on the calling thread. After an exception the stream can only be
// destroyed.
//
// Invariants:
//  (1) Every piece but the last holds exactly kPieceSize bytes of input; the
//      last holds at most kPieceSize (none for an empty stream) and is the
//      only one ended with finish.
//  (2) Whenever the sink runs, all input given to write() so far is held by
//      the stream (in a piece under way, waiting or being filled) or was
//      handed out.
//  (3) produced() counts the bytes of the stream handed to the sink or
//      being handed out: the header, every piece taken off the queue and,
//      once finish() reaches it, the trailer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace backup {

class ParallelDeflate {
public:
  static constexpr std::size_t kPieceSize = 128 * 1024;
  static constexpr std::size_t kWindowSize = 32 * 1024;

  // Receives compressed bytes, in order.
  using Sink = std::function<void(const char* data, std::size_t size)>;
  // Reads up to `size` bytes of the input that follows what write() was
  // given; 0 at its end. Throws on failure.
  using Reader = std::function<std::size_t(char* data, std::size_t size)>;

  class Error : public std::runtime_error {
  public:
    Error(int code, const std::string& what, bool setup = false)
        : std::runtime_error(what), code_(code), setup_(setup) {}
    // The zlib code (Z_MEM_ERROR: out of memory or threads).
    int code() const { return code_; }
    // The compressor could not be set up (deflateInit2), as opposed to
    // failing on the data.
    bool setup() const { return setup_; }

  private:
    int code_;
    bool setup_;
  };

  // `level` as deflateInit takes it; `threads` 0: as many as the machine has
  // cores, at most 4.
  explicit ParallelDeflate(int level, int threads = 0);
  ~ParallelDeflate();
  ParallelDeflate(const ParallelDeflate&) = delete;
  ParallelDeflate& operator=(const ParallelDeflate&) = delete;

  // Adds input; hands to `sink` whatever compressed bytes are ready.
  void write(const char* data, std::size_t size, const Sink& sink);
  // Ends the input and hands out the rest of the stream, trailer included.
  void finish(const Sink& sink);

  // The length the whole stream will have, header and trailer included, when
  // its input goes on with what `rest` gives (not read after finish()). The
  // pieces already under way are awaited; the rest is compressed by a copy
  // of the pipeline on the same threads, and only counted.
  uint64_t finalLength(const Reader& rest);

  // Invariant (3).
  uint64_t produced() const { return produced_; }
  // The most pieces under way at once.
  std::size_t queueDepth() const;

private:
  class Pool;
  class Pieces;
  struct Piece;

  void deliver(const Piece& piece, const Sink& sink);

  int level_;
  std::unique_ptr<Pool> pool_;
  std::unique_ptr<Pieces> pieces_;
  uint64_t produced_ = 0;
  unsigned long check_ = 1;  // Adler-32 of the input handed out so far
  bool headerSent_ = false;
  bool trailerSent_ = false;
};

}  // namespace backup
