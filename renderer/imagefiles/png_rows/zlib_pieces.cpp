#include "renderer/imagefiles/png_rows/zlib_pieces.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include <zlib.h>

namespace vellora_render {

namespace {

struct Piece {
    std::vector<unsigned char> deflated;
    std::size_t size = 0;     // bytes of data
    std::uint32_t adler = 1;  // of those bytes
    bool ready = false;
};

// Deflate with a 32 KiB window; FLEVEL records the effort; FCHECK makes the two bytes, read as one
// big-endian number, a multiple of 31.
void emitHeader(ZlibEffort effort, const StreamSink &out) {
    const unsigned cmf = 0x78, flevel = effort == ZlibEffort::Most ? 3u : 0u;
    unsigned flg = flevel << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    const unsigned char header[2] = {static_cast<unsigned char>(cmf), static_cast<unsigned char>(flg)};
    out(header, sizeof header);
}

// The pieces of one stream on their way out: deflated on any thread, handed to the sink in order by
// whichever thread finds the next one ready, without holding the lock while the sink works.
class PieceQueue {
public:
    PieceQueue(std::size_t count, const StreamSink &out) : pieces_(count), out_(out) {}

    Piece &operator[](std::size_t i) { return pieces_[i]; }
    std::size_t count() const { return pieces_.size(); }
    bool stopped() const { return stopped_; }

    // Piece i is deflated: it and any ready after it go out, unless another thread is at it already.
    void ready(std::size_t i) {
        std::unique_lock<std::mutex> lock(mutex_);
        pieces_[i].ready = true;
        if (emitting_) return;
        emitting_ = true;
        while (!stopped_ && emitted_ < pieces_.size() && pieces_[emitted_].ready) {
            Piece &piece = pieces_[emitted_];
            lock.unlock();
            try {
                out_(piece.deflated.data(), piece.deflated.size());
                adler_ = adler32_combine(adler_, piece.adler, static_cast<z_off_t>(piece.size));
                piece.deflated = std::vector<unsigned char>();
            } catch (...) {
                fail(std::current_exception());
            }
            lock.lock();
            ++emitted_;
        }
        emitting_ = false;
    }

    // Called without the lock held.
    void fail(std::exception_ptr error) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_) error_ = error;
        stopped_ = true;
    }

    // After every thread is done: the first failure rethrown, else the Adler-32 of all the data.
    uLong finish() const {
        if (error_) std::rethrow_exception(error_);
        return adler_;
    }

private:
    std::vector<Piece> pieces_;
    const StreamSink &out_;
    std::mutex mutex_;
    std::size_t emitted_ = 0;
    bool emitting_ = false;
    std::atomic<bool> stopped_{false};
    std::exception_ptr error_;
    uLong adler_ = 1;
};

// Helper threads of every stream being written at once, together at most one fewer than the
// processors. Frames of a sequence that finish rendering together are all written spread, and a full
// set of helpers each would only share the same processors while every thread's stack took its
// share of the address space (which ulimit -v bounds). A stream takes what is free and gives it back.
class HelperBudget {
public:
    static HelperBudget &process() {
        static HelperBudget budget(std::max(1u, std::thread::hardware_concurrency()) - 1);
        return budget;
    }

    // Up to `wanted` helpers, fewer or none when other streams hold them; given back when the
    // grant ends.
    class Grant {
    public:
        Grant(HelperBudget &budget, std::size_t wanted) : budget_(budget), count_(budget.take(wanted)) {}
        ~Grant() { budget_.free_ += count_; }
        Grant(const Grant &) = delete;
        Grant &operator=(const Grant &) = delete;
        std::size_t count() const { return count_; }

    private:
        HelperBudget &budget_;
        std::size_t count_;
    };

private:
    std::size_t take(std::size_t wanted) {
        std::size_t free = free_.load();
        std::size_t got = 0;
        do {
            got = std::min(free, wanted);
        } while (got > 0 && !free_.compare_exchange_weak(free, free - got));
        return got;
    }

    explicit HelperBudget(std::size_t count) : free_(count) {}
    std::atomic<std::size_t> free_;
};

}  // namespace

void zlibStreamInPieces(std::size_t pieces, ZlibEffort effort, bool spread, const DeflaterMaker &makeDeflater,
                        const PieceFill &fill, const StreamSink &out) {
    emitHeader(effort, out);
    // No piece at all still makes a stream: one empty final block.
    PieceQueue queue(std::max<std::size_t>(pieces, 1), out);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        std::vector<unsigned char> bytes;
        std::unique_ptr<PieceDeflater> deflater;
        for (std::size_t i = next++; i < queue.count() && !queue.stopped(); i = next++) {
            try {
                if (!deflater) deflater = makeDeflater();
                // fill resizes the buffer to the piece, which it writes whole: a buffer kept from
                // piece to piece is not filled with zeros first.
                if (i < pieces)
                    fill(i, bytes);
                else
                    bytes.clear();
                queue[i].size = bytes.size();
                queue[i].adler = deflater->deflate(bytes, i + 1 == queue.count(), queue[i].deflated);
            } catch (...) {
                queue.fail(std::current_exception());
                return;
            }
            queue.ready(i);
        }
    };
    const HelperBudget::Grant granted(HelperBudget::process(), spread ? queue.count() - 1 : 0);
    std::vector<std::thread> helpers;
    helpers.reserve(granted.count());
    for (std::size_t t = 0; t < granted.count(); ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            break;  // the threads there are share the pieces
        }
    }
    work();
    for (std::thread &t : helpers) t.join();
    const uLong adler = queue.finish();
    unsigned char trailer[4];
    for (int i = 0; i < 4; ++i) trailer[i] = static_cast<unsigned char>(adler >> (24 - 8 * i));
    out(trailer, sizeof trailer);
}

std::vector<unsigned char> zlibStreamInPieces(std::size_t pieces, ZlibEffort effort, bool spread,
                                              const DeflaterMaker &makeDeflater, const PieceFill &fill) {
    std::vector<unsigned char> stream;
    zlibStreamInPieces(pieces, effort, spread, makeDeflater, fill, [&stream](const unsigned char *data, std::size_t size) {
        stream.insert(stream.end(), data, data + size);
    });
    return stream;
}

}  // namespace vellora_render
