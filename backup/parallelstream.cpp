#include "backup/parallelstream.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace backup {

// One piece of the input and, once a thread has been through it, its raw
// deflate data.
struct ParallelDeflate::Piece {
  std::vector<char> input;  // the window that primes the compressor, then the data
  std::size_t window = 0;
  bool last = false;

  // Written by the thread that compresses the piece, read once `done` is set
  // (under the pool's mutex).
  std::vector<char> output;
  unsigned long check = 1;  // Adler-32 of the data
  int error = Z_OK;
  std::string message;
  bool setup = false;  // the error came from setting the compressor up
  bool done = false;

  std::size_t size() const { return input.size() - window; }
  const char* data() const { return input.data() + window; }

  void throwIfFailed() const
  {
    if (error != Z_OK)
      throw Error(error, message, setup);
  }
};

// The threads: each takes the oldest piece handed over and compresses it.
class ParallelDeflate::Pool {
public:
  Pool(int level, int threads) : level_(level)
  {
    try {
      for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this](std::stop_token stop) { run(stop); });
    } catch (const std::system_error& e) {
      stop();
      throw Error(Z_MEM_ERROR, std::string("cannot start a compression thread: ") + e.what());
    }
  }
  ~Pool() { stop(); }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  void submit(std::shared_ptr<Piece> piece)
  {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(piece));
    }
    work_.notify_one();
  }

  void wait(const Piece& piece)
  {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&piece] { return piece.done; });
  }

  bool isDone(const Piece& piece)
  {
    std::lock_guard lock(mutex_);
    return piece.done;
  }

private:
  // The raw deflate state of one thread, reused piece after piece.
  class Compressor {
  public:
    explicit Compressor(int level)
    {
      init_ = deflateInit2(&z_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    }
    ~Compressor()
    {
      if (init_ == Z_OK)
        deflateEnd(&z_);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // Fills the piece's output, check and error. Never throws.
    void compress(Piece& piece)
    {
      try {
        run(piece);
      } catch (const std::bad_alloc&) {
        piece.error = Z_MEM_ERROR;
        piece.message = "out of memory";
      }
    }

  private:
    void failed(Piece& piece, const char* step, int rc)
    {
      piece.error = rc;
      piece.message = std::string(step) + ": " + (z_.msg ? z_.msg : zError(rc));
    }

    void run(Piece& piece)
    {
      if (init_ != Z_OK) {
        piece.setup = true;
        return failed(piece, "deflateInit2", init_);
      }
      int rc = deflateReset(&z_);
      if (rc != Z_OK)
        return failed(piece, "deflateReset", rc);
      if (piece.window > 0) {
        rc = deflateSetDictionary(&z_, reinterpret_cast<const Bytef*>(piece.input.data()), uInt(piece.window));
        if (rc != Z_OK)
          return failed(piece, "deflateSetDictionary", rc);
      }
      const std::size_t size = piece.size();
      // Room for the whole piece and its flush marker in one call, so a sync
      // flush is never cut by a full buffer (which would repeat its marker).
      scratch_.resize(std::max<std::size_t>(scratch_.size(), deflateBound(&z_, uLong(size)) + 16));
      z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
      z_.avail_in = uInt(size);
      const int flush = piece.last ? Z_FINISH : Z_SYNC_FLUSH;
      std::size_t out = 0;
      for (;;) {
        z_.next_out = reinterpret_cast<Bytef*>(scratch_.data() + out);
        z_.avail_out = uInt(scratch_.size() - out);
        rc = deflate(&z_, flush);
        out = scratch_.size() - z_.avail_out;
        if (rc == Z_STREAM_END)
          break;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
          return failed(piece, "deflate", rc);
        if (!piece.last && z_.avail_in == 0 && z_.avail_out > 0)
          break;  // the sync flush is complete
        if (z_.avail_out == 0)
          scratch_.resize(scratch_.size() * 2);
        else if (rc == Z_BUF_ERROR)
          return failed(piece, "deflate", rc);  // no progress with room left
      }
      piece.output.assign(scratch_.begin(), scratch_.begin() + std::ptrdiff_t(out));
      piece.check = adler32(1, reinterpret_cast<const Bytef*>(piece.data()), uInt(size));
    }

    z_stream z_{};
    int init_ = Z_OK;
    std::vector<char> scratch_;  // the piece's output, before it is copied to its size
  };

  // Joins every thread; pieces not begun are dropped.
  void stop()
  {
    for (std::jthread& t : threads_)
      t.request_stop();
    threads_.clear();
  }

  void run(std::stop_token stop)
  {
    Compressor compressor(level_);
    for (;;) {
      std::shared_ptr<Piece> piece;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, stop, [this] { return !jobs_.empty(); });
        if (stop.stop_requested())
          return;
        piece = std::move(jobs_.front());
        jobs_.pop_front();
      }
      compressor.compress(*piece);
      {
        std::lock_guard lock(mutex_);
        piece->done = true;
      }
      done_.notify_all();
    }
  }

  int level_;
  std::mutex mutex_;
  std::condition_variable_any work_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<Piece>> jobs_;
  std::vector<std::jthread> threads_;  // last: joined before the members above go
};

// The input cut into pieces, and the pieces in order: filled, waiting for
// room in the queue, under way on the pool, handed out.
class ParallelDeflate::Pieces {
public:
  using OnPiece = std::function<void(const Piece&)>;

  Pieces(Pool& pool, std::size_t depth) : pool_(pool), depth_(depth), filling_(newPiece(nullptr)) {}

  bool finished() const { return !filling_; }
  std::size_t depth() const { return depth_; }

  void write(const char* data, std::size_t size, const OnPiece& onPiece)
  {
    while (size > 0) {
      if (filling_->size() == kPieceSize) {
        // More input follows: the full piece is not the last.
        std::shared_ptr<Piece> next = newPiece(filling_.get());
        waiting_.push_back(std::move(filling_));
        filling_ = std::move(next);
      }
      const std::size_t n = std::min(size, kPieceSize - filling_->size());
      filling_->input.insert(filling_->input.end(), data, data + n);
      data += n;
      size -= n;
    }
    handOver(onPiece);
    while (!underWay_.empty() && pool_.isDone(*underWay_.front()))
      deliverOldest(onPiece);
  }

  void finish(const OnPiece& onPiece)
  {
    if (filling_) {
      filling_->last = true;
      waiting_.push_back(std::move(filling_));
      filling_.reset();
    }
    handOver(onPiece);
    while (!underWay_.empty())
      deliverOldest(onPiece);
  }

  // Waits for the pieces on the pool; the bytes they will hand out.
  uint64_t outputUnderWay()
  {
    uint64_t total = 0;
    for (const std::shared_ptr<Piece>& p : underWay_) {
      pool_.wait(*p);
      p->throwIfFailed();
      total += p->output.size();
    }
    return total;
  }

  // A pipeline on the same pool that starts with copies of the pieces not
  // yet on the pool (the waiting ones and the one being filled).
  std::unique_ptr<Pieces> copyNotHandedOver() const
  {
    auto copy = std::make_unique<Pieces>(pool_, depth_);
    for (const std::shared_ptr<Piece>& p : waiting_)
      copy->waiting_.push_back(copyOf(*p));
    copy->filling_ = filling_ ? copyOf(*filling_) : nullptr;
    return copy;
  }

private:
  // A piece that follows `before` (null: the first), primed with the end of
  // its data.
  static std::shared_ptr<Piece> newPiece(const Piece* before)
  {
    auto p = std::make_shared<Piece>();
    p->input.reserve(kWindowSize + kPieceSize);
    if (before) {
      const std::size_t window = std::min(kWindowSize, before->size());
      p->input.assign(before->input.end() - std::ptrdiff_t(window), before->input.end());
      p->window = window;
    }
    return p;
  }

  static std::shared_ptr<Piece> copyOf(const Piece& p)
  {
    auto c = std::make_shared<Piece>();
    c->input = p.input;
    c->window = p.window;
    c->last = p.last;
    return c;
  }

  // Puts the waiting pieces on the pool, handing out the oldest ones while
  // the queue is full.
  void handOver(const OnPiece& onPiece)
  {
    while (!waiting_.empty()) {
      if (underWay_.size() >= depth_) {
        deliverOldest(onPiece);
        continue;
      }
      pool_.submit(waiting_.front());
      underWay_.push_back(std::move(waiting_.front()));
      waiting_.pop_front();
    }
  }

  void deliverOldest(const OnPiece& onPiece)
  {
    const std::shared_ptr<Piece> p = underWay_.front();
    pool_.wait(*p);
    underWay_.pop_front();
    onPiece(*p);
  }

  Pool& pool_;
  std::size_t depth_;
  std::deque<std::shared_ptr<Piece>> underWay_;  // on the pool, oldest first
  std::deque<std::shared_ptr<Piece>> waiting_;   // complete, not yet on the pool
  std::shared_ptr<Piece> filling_;               // null once the input ended
};

namespace {

int threadCount(int asked)
{
  if (asked > 0)
    return asked;
  return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// The two bytes of the zlib header deflate writes for `level` (no preset
// dictionary: the windows only prime the pieces).
constexpr std::size_t kHeaderSize = 2;
constexpr std::size_t kTrailerSize = 4;

std::array<char, kHeaderSize> zlibHeader(int level)
{
  if (level == Z_DEFAULT_COMPRESSION)
    level = 6;
  const unsigned levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  unsigned header = (Z_DEFLATED + ((MAX_WBITS - 8) << 4)) << 8;
  header |= levelFlags << 6;
  header += 31 - header % 31;
  return {char(header >> 8), char(header & 0xff)};
}

}  // namespace

ParallelDeflate::ParallelDeflate(int level, int threads) : level_(level)
{
  if (level != Z_DEFAULT_COMPRESSION && (level < 0 || level > 9))
    throw Error(Z_STREAM_ERROR, "compression level " + std::to_string(level));
  const int n = threadCount(threads);
  pool_ = std::make_unique<Pool>(level, n);
  // Enough for every thread to find a piece ready when it is done with one.
  pieces_ = std::make_unique<Pieces>(*pool_, std::size_t(2 * n + 2));
}

// The pieces go first: the pool's threads may still hold some of them.
ParallelDeflate::~ParallelDeflate()
{
  pieces_.reset();
  pool_.reset();
}

std::size_t ParallelDeflate::queueDepth() const
{
  return pieces_->depth();
}

// The header goes out with the first piece, so that the sink never runs
// before the input of the write() under way is held (invariant (2)).
void ParallelDeflate::deliver(const Piece& piece, const Sink& sink)
{
  piece.throwIfFailed();
  check_ = adler32_combine(check_, piece.check, z_off_t(piece.size()));
  const bool header = !headerSent_;
  headerSent_ = true;
  produced_ += (header ? kHeaderSize : 0) + piece.output.size();
  if (header) {
    const std::array<char, kHeaderSize> bytes = zlibHeader(level_);
    sink(bytes.data(), bytes.size());
  }
  if (!piece.output.empty())
    sink(piece.output.data(), piece.output.size());
}

void ParallelDeflate::write(const char* data, std::size_t size, const Sink& sink)
{
  pieces_->write(data, size, [this, &sink](const Piece& p) { deliver(p, sink); });
}

void ParallelDeflate::finish(const Sink& sink)
{
  pieces_->finish([this, &sink](const Piece& p) { deliver(p, sink); });
  if (trailerSent_)
    return;
  trailerSent_ = true;
  const char trailer[kTrailerSize] = {char(check_ >> 24), char(check_ >> 16), char(check_ >> 8), char(check_)};
  produced_ += kTrailerSize;
  sink(trailer, kTrailerSize);
}

uint64_t ParallelDeflate::finalLength(const Reader& rest)
{
  uint64_t total = produced_ + (headerSent_ ? 0 : kHeaderSize) + pieces_->outputUnderWay();
  const std::unique_ptr<Pieces> copy = pieces_->copyNotHandedOver();
  const auto count = [&total](const Piece& p) {
    p.throwIfFailed();
    total += p.output.size();
  };
  if (!copy->finished()) {
    std::vector<char> buffer(kPieceSize);
    for (std::size_t n = rest(buffer.data(), buffer.size()); n > 0; n = rest(buffer.data(), buffer.size()))
      copy->write(buffer.data(), n, count);
  }
  copy->finish(count);
  return total + (trailerSent_ ? 0 : kTrailerSize);
}

}  // namespace backup
