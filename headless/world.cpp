/*
 * Builds images as one byte buffer holding a guard band, the padded rows and a second guard band,
 * with a host record pointing at the first row. The check mode is read once, at construction: a
 * guarded world gets a byte pattern around its pixels that guardsIntact() recomputes and compares
 * later, while an unguarded one draws its buffer from a small shared pool and offers it back on
 * destruction. Pixel access goes through bounds and depth checks, and the fills are built on that
 * access.
 */
#include "headless/world.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace headless {

namespace {
std::atomic<bool> gWorldChecks{true};

// With the checks off the host keeps the memory of two freed worlds for the next ones, as a real
// host's memory manager does, so that a benchmark does not time the system handing out fresh pages.
std::mutex gSpareLock;
std::vector<WorldMemory> gSpareMemory;
constexpr std::size_t kSpareWorlds = 2;

// Takes the first buffer whose capacity, not its size, is enough, so the caller's resize needs no
// new allocation. The emptied entry is erased to free its place in the pool. An empty result makes
// that resize allocate.
WorldMemory takeSpareMemory(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(gSpareLock);
    for (std::size_t i = 0; i < gSpareMemory.size(); ++i) {
        if (gSpareMemory[i].capacity() < bytes) continue;
        WorldMemory memory = std::move(gSpareMemory[i]);
        gSpareMemory.erase(gSpareMemory.begin() + static_cast<std::ptrdiff_t>(i));
        return memory;
    }
    return {};
}

// Moves the buffer only if the pool has room; otherwise it stays with the caller, whose destructor
// frees it.
void keepSpareMemory(WorldMemory &memory) {
    std::lock_guard<std::mutex> lock(gSpareLock);
    if (gSpareMemory.size() < kSpareWorlds) gSpareMemory.push_back(std::move(memory));
}
}  // namespace

void setWorldChecks(bool on) { gWorldChecks.store(on); }
bool worldChecks() { return gWorldChecks.load(); }

bool isDeep(const PF_EffectWorld &world) { return (world.world_flags & PF_WorldFlag_DEEP) != 0; }

std::size_t bytesPerPixel(const PF_EffectWorld &world) {
    return isDeep(world) ? sizeof(PF_Pixel16) : sizeof(PF_Pixel);
}

World::World(A_long width, A_long height, bool deep, A_long rowPadPixels, PixelStart start) {
    if (width < 0 || height < 0 || rowPadPixels < 0) throw std::invalid_argument("negative world size");
    // The flags come first because bytesPerPixel() reads the depth from them.
    layer_.world_flags = PF_WorldFlag_WRITEABLE | (deep ? PF_WorldFlag_DEEP : 0);
    layer_.width = width;
    layer_.height = height;
    const std::size_t pixelSize = bytesPerPixel(layer_);
    // Pixel bytes and row stride are kept apart; their difference is the padding. An 8-bit world 5
    // wide with 3 pad pixels has 20 pixel bytes in a stride of 32. With 2 rows the body is 64
    // bytes and the buffer 192, pixels starting at offset 64.
    pixelRowBytes_ = pixelSize * static_cast<std::size_t>(width);
    layer_.rowbytes = static_cast<A_long>(pixelSize * static_cast<std::size_t>(width + rowPadPixels));
    layer_.extent_hint = PF_Rect{0, 0, width, height};
    layer_.pix_aspect_ratio = PF_RationalScale{1, 1};

    const bool hasPixels = width > 0 && height > 0;
    const std::size_t body = hasPixels ? static_cast<std::size_t>(layer_.rowbytes) * height : 0;
    // Remembered per world, since the process-wide switch may have changed by the time the guards
    // are scanned or the memory is given back.
    guarded_ = worldChecks();
    if (!guarded_) memory_ = takeSpareMemory(2 * kGuardBytes + body);
    memory_.resize(2 * kGuardBytes + body);  // grown unset; memory taken back may hold old pixels
    // Clears the bands and padding too, so the guard pattern has to be written after this.
    if (start == PixelStart::Zeros) std::fill(memory_.begin(), memory_.end(), static_cast<unsigned char>(0));
    if (hasPixels) layer_.data = reinterpret_cast<PF_PixelPtr>(memory_.data() + kGuardBytes);
    if (!guarded_) return;
    forEachGuardRun([this](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) memory_[i] = guardByte(i);
    });
}

World::~World() {
    if (!guarded_) keepSpareMemory(memory_);
}

template <typename Visit>
void World::forEachGuardRun(Visit visit) const {
    // For the 5 x 2 example in the constructor the runs are [0, 64), [84, 96), [116, 128) and
    // [128, 192). Without area the body is empty, so the row loop does not run and the two bands
    // meet.
    const std::size_t bodyEnd = memory_.size() - kGuardBytes;
    visit(std::size_t{0}, kGuardBytes);
    const std::size_t rowbytes = static_cast<std::size_t>(layer_.rowbytes);
    if (rowbytes > pixelRowBytes_) {
        for (std::size_t row = kGuardBytes; row < bodyEnd; row += rowbytes) visit(row + pixelRowBytes_, row + rowbytes);
    }
    visit(bodyEnd, memory_.size());
}

// Varies with the position so that a stray copy of guard bytes elsewhere still shows.
unsigned char World::guardByte(std::size_t offset) {
    // The factor 37 is odd, so the 256 offsets of an aligned block get 256 different bytes. The
    // shifted term keeps blocks from repeating: offset 0 gives 90, offset 256 gives 91.
    return static_cast<unsigned char>(0x5A + 37 * offset + (offset >> 8));
}

unsigned char *World::pixelBytes(A_long x, A_long y) const {
    unsigned char *base = reinterpret_cast<unsigned char *>(layer_.data);
    return base + static_cast<std::size_t>(y) * static_cast<std::size_t>(layer_.rowbytes) +
           static_cast<std::size_t>(x) * bytesPerPixel(layer_);
}

bool World::guardsIntact() const {
    if (!guarded_) return true;
    bool intact = true;
    forEachGuardRun([this, &intact](std::size_t first, std::size_t last) {
        // The visitor cannot stop the walk, so after a mismatch the remaining runs are still
        // visited but their loops end at once.
        for (std::size_t i = first; i < last && intact; ++i) intact = memory_[i] == guardByte(i);
    });
    return intact;
}

void World::fillPattern(unsigned seed) {
    // Unsigned arithmetic wraps, so a seed gives the same sequence on each run. Four values are
    // drawn per pixel at either depth.
    unsigned state = seed * 2654435761u + 12345u;
    for (A_long y = 0; y < height(); ++y) {
        for (A_long x = 0; x < width(); ++x) {
            A_u_short channel[4];
            for (A_u_short &c : channel) {
                state = state * 1664525u + 1013904223u;
                // Takes the high half because the low bits of such a generator repeat after short
                // periods.
                c = static_cast<A_u_short>(state >> 16);
            }
            if (deep()) {
                // The remainder keeps channels within 0 to 32768, the 16-bit scale: 65535 becomes
                // 32766.
                pixel16(x, y) = PF_Pixel16{static_cast<A_u_short>(channel[0] % 32769),
                                           static_cast<A_u_short>(channel[1] % 32769),
                                           static_cast<A_u_short>(channel[2] % 32769),
                                           static_cast<A_u_short>(channel[3] % 32769)};
            } else {
                pixel8(x, y) = PF_Pixel{static_cast<A_u_char>(channel[0]), static_cast<A_u_char>(channel[1]),
                                        static_cast<A_u_char>(channel[2]), static_cast<A_u_char>(channel[3])};
            }
        }
    }
}

// Values are not rescaled: an 8-bit world keeps the low byte, so 256 would be stored as 0.
void World::fill(A_u_short alpha, A_u_short red, A_u_short green, A_u_short blue) {
    for (A_long y = 0; y < height(); ++y) {
        for (A_long x = 0; x < width(); ++x) {
            if (deep()) {
                pixel16(x, y) = PF_Pixel16{alpha, red, green, blue};
            } else {
                pixel8(x, y) = PF_Pixel{static_cast<A_u_char>(alpha), static_cast<A_u_char>(red),
                                        static_cast<A_u_char>(green), static_cast<A_u_char>(blue)};
            }
        }
    }
}

namespace {
// Guards the casts in the pixel accessors: 16-bit access to a 4-byte pixel would also touch its
// neighbour. A world without area rejects every coordinate, so its null data is not reached.
void checkInside(const World &world, A_long x, A_long y, bool deep) {
    if (x < 0 || y < 0 || x >= world.width() || y >= world.height())
        throw std::out_of_range("pixel outside the world");
    if (deep != world.deep()) throw std::logic_error("pixel type does not match the world's depth");
}
}  // namespace

PF_Pixel &World::pixel8(A_long x, A_long y) {
    checkInside(*this, x, y, false);
    return *reinterpret_cast<PF_Pixel *>(pixelBytes(x, y));
}

PF_Pixel16 &World::pixel16(A_long x, A_long y) {
    checkInside(*this, x, y, true);
    return *reinterpret_cast<PF_Pixel16 *>(pixelBytes(x, y));
}

const PF_Pixel &World::pixel8(A_long x, A_long y) const {
    checkInside(*this, x, y, false);
    return *reinterpret_cast<const PF_Pixel *>(pixelBytes(x, y));
}

const PF_Pixel16 &World::pixel16(A_long x, A_long y) const {
    checkInside(*this, x, y, true);
    return *reinterpret_cast<const PF_Pixel16 *>(pixelBytes(x, y));
}

bool World::samePixels(const World &other) const {
    if (width() != other.width() || height() != other.height() || deep() != other.deep()) return false;
    for (A_long y = 0; y < height(); ++y) {
        // Compares the pixel bytes of each row, so worlds with different strides can still be
        // equal.
        if (std::memcmp(pixelBytes(0, y), other.pixelBytes(0, y), pixelRowBytes_) != 0) return false;
    }
    return true;
}

}  // namespace headless
