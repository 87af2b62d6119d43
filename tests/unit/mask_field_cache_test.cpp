// The mask-field cache of the Windows code paths: how a key describes an outline and its frame, and
// the filing policy (first in, first out, 16 entries, 64 MiB by estimate, the first filing of a key
// stays). Policy tests use caches of their own, not the module-wide one.
#include "effect/variant/code_paths.h"

#if VELLORA_WINDOWS_PATHS

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "effect/shape/mask_field_cache.h"
#include "effect/shape/path_pixel_bounds.h"

namespace {

using namespace vellora;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An outline as the path data suite reports it; handed to the suite as the opaque outline pointer.
struct FakeOutline {
    std::vector<PF_PathVertex> vertices;
    PF_Boolean open = 0;
    // Returned by fakeIsOpen after it has already written the open flag, so only the error code
    // reveals the failure.
    PF_Err openErr = PF_Err_NONE;
    A_long failingVertex = -1;  // PF_PathVertexInfo fails for this index
    // Counts open-state and vertex queries, including those that fail; the segment count query is
    // not counted.
    int calls = 0;
};

// Undoes the cast in outlineOf, so it is valid only for pointers made there.
FakeOutline &fake(PF_PathOutlinePtr p) { return *reinterpret_cast<FakeOutline *>(p); }

PF_Err fakeIsOpen(PF_ProgPtr, PF_PathOutlinePtr p, PF_Boolean *open) {
    ++fake(p).calls;
    *open = fake(p).open;
    return fake(p).openErr;
}

// One less than the number of vertices, because n segments are described by n + 1 vertices.
PF_Err fakeNumSegments(PF_ProgPtr, PF_PathOutlinePtr p, A_long *count) {
    *count = static_cast<A_long>(fake(p).vertices.size()) - 1;
    return PF_Err_NONE;
}

// Valid indexes run from 0 to the segment count inclusive. The call is counted before either
// failure return, so tests can tell how far a reader got.
PF_Err fakeVertexInfo(PF_ProgPtr, PF_PathOutlinePtr p, A_long index, PF_PathVertex *v) {
    FakeOutline &o = fake(p);
    ++o.calls;
    if (index == o.failingVertex) return PF_Err_INVALID_INDEX;
    if (index < 0 || index >= static_cast<A_long>(o.vertices.size())) return PF_Err_INVALID_INDEX;
    *v = o.vertices[static_cast<size_t>(index)];
    return PF_Err_NONE;
}

// Holds just the three queries the fakes implement; the last member is left zeroed.
const PF_PathDataSuite1 kFakePathData = {fakeIsOpen, fakeNumSegments, fakeVertexInfo, {}};

PF_PathOutlinePtr outlineOf(FakeOutline &o) { return reinterpret_cast<PF_PathOutlinePtr>(&o); }

// A closed polygon of n segments (n + 1 vertices, the last repeating the first), every value
// distinct so that a misplaced value shows.
FakeOutline polygon(A_long segments) {
    FakeOutline o;
    for (A_long i = 0; i <= segments; ++i) {
        // Vertex i holds 10i + 1 to 10i + 6, so vertex 2 is 21 to 26 and no two vertices share a
        // value.
        const double b = 10.0 * i;
        o.vertices.push_back(PF_PathVertex{b + 1, b + 2, b + 3, b + 4, b + 5, b + 6});
    }
    return o;
}

// Describes one frame with mostly different numbers, so that swapped header values would show.
// Tests alter in_data or output and then call keyOf, which writes its result into the key member.
class MaskFieldCacheKeyTest : public ::testing::Test {
protected:
    MaskFieldCacheKeyTest() {
        in_data.quality = PF_Quality_HI;
        in_data.downsample_x = PF_RationalScale{1, 2};
        in_data.downsample_y = PF_RationalScale{1, 3};
        in_data.pixel_aspect_ratio = PF_RationalScale{4, 5};
        // A negative origin checks that the sign survives the conversion to double.
        in_data.output_origin_x = -7;
        in_data.output_origin_y = 9;
        output.width = 640;
        output.height = 360;
        output.world_flags = PF_WorldFlag_DEEP | PF_WorldFlag_WRITEABLE;
    }

    // Overwrites the key member on every call; a test that needs an earlier key must copy it
    // first. False means the outline cannot be keyed.
    bool keyOf(FakeOutline &o, A_long segments) {
        return maskFieldCacheKey(&in_data, kFakePathData, outlineOf(o), segments, output, key);
    }

    PF_InData in_data{};
    PF_LayerDef output{};
    MaskFieldCacheKey key;
};

TEST_F(MaskFieldCacheKeyTest, HeaderThenSixValuesPerVertex) {
    FakeOutline o = polygon(3);
    o.open = 1;
    ASSERT_TRUE(keyOf(o, 3));

    // In order: output size, a flag, quality, a flag, segment count, the horizontal and vertical
    // downsample ratios, pixel aspect ratio and output origin. The two flags, both 1 here, are
    // deep colour and open outline.
    const std::vector<double> header = {640, 360, 1, PF_Quality_HI, 1, 3, 1, 2, 1, 3, 4, 5, -7, 9};
    ASSERT_EQ(key.size(), 14u + 6u * 4u);
    EXPECT_EQ(std::vector<double>(key.begin(), key.begin() + 14), header);
    for (size_t i = 0; i < 4; ++i) {
        const PF_PathVertex &v = o.vertices[i];
        const std::vector<double> expected = {v.x, v.y, v.tan_in_x, v.tan_in_y, v.tan_out_x, v.tan_out_y};
        // Vertex i fills places 14 + 6i to 19 + 6i, so vertex 2 sits at 26 to 31.
        EXPECT_EQ(std::vector<double>(key.begin() + 14 + 6 * i, key.begin() + 20 + 6 * i), expected) << i;
    }
    // The size estimate counts allocated doubles; a key that grew in steps would overstate it.
    EXPECT_EQ(key.capacity(), key.size());
}

TEST_F(MaskFieldCacheKeyTest, EightBitClosedOutlineMarksBothFlagsZero) {
    FakeOutline o = polygon(1);
    // Drops only the deep flag; the polygon is closed by default, so both flags should read 0.
    output.world_flags = PF_WorldFlag_WRITEABLE;
    ASSERT_TRUE(keyOf(o, 1));
    EXPECT_EQ(key[2], 0.0);
    EXPECT_EQ(key[4], 0.0);
}

TEST_F(MaskFieldCacheKeyTest, SegmentCountOutsideOneTo4096AsksTheHostNothing) {
    // Covers both sides of the range. The outline itself could answer queries, so zero calls shows
    // that the count is checked before the host is asked.
    for (A_long segments : {-1, 0, 4097, 100000}) {
        FakeOutline o = polygon(2);
        EXPECT_FALSE(keyOf(o, segments)) << segments;
        EXPECT_EQ(o.calls, 0) << segments;
    }
}

TEST_F(MaskFieldCacheKeyTest, FourThousandNinetySixSegmentsIsStillKeyed) {
    FakeOutline o = polygon(4096);
    // The upper limit is inclusive. The key then holds 14 + 6 * 4097 = 24596 doubles, and its last
    // value is 40966.
    ASSERT_TRUE(keyOf(o, 4096));
    EXPECT_EQ(key.size(), 14u + 6u * 4097u);
    EXPECT_EQ(key.back(), o.vertices.back().tan_out_y);
}

TEST_F(MaskFieldCacheKeyTest, HostErrorsMakeTheKeyUnusable) {
    FakeOutline openFails = polygon(4);
    openFails.openErr = PF_Err_INTERNAL_STRUCT_DAMAGED;
    EXPECT_FALSE(keyOf(openFails, 4));

    // The first, a middle and the last of the five vertices, so an error is noticed wherever the
    // reading stands, including on the closing vertex.
    for (A_long failing : {0, 2, 4}) {
        FakeOutline vertexFails = polygon(4);
        vertexFails.failingVertex = failing;
        EXPECT_FALSE(keyOf(vertexFails, 4)) << failing;
    }
}

TEST_F(MaskFieldCacheKeyTest, NonFiniteValueInAnyPlaceStopsAtOnce) {
    // Walks through the six values of vertex 2: position, in tangent and out tangent. Each must be
    // checked, since a NaN in a key would never compare equal to itself.
    for (int field = 0; field < 6; ++field) {
        for (double bad : {kNaN, kInf, -kInf}) {
            FakeOutline o = polygon(5);
            double *values = &o.vertices[2].x;
            values[field] = bad;
            EXPECT_FALSE(keyOf(o, 5)) << field << " " << bad;
            // isOpen, then vertices 0, 1 and 2; nothing after the bad vertex is read.
            EXPECT_EQ(o.calls, 4) << field;
        }
    }
}

TEST_F(MaskFieldCacheKeyTest, EveryFrameFactorTellsKeysApart) {
    FakeOutline o = polygon(2);
    ASSERT_TRUE(keyOf(o, 2));
    // A copy, because differs builds its keys into the same member.
    const MaskFieldCacheKey base = key;

    // Applies one change, builds a key for an identical outline and restores the frame, so the
    // changes do not add up. A key that could not be built does not count as different.
    auto differs = [&](auto change) {
        PF_InData savedIn = in_data;
        PF_LayerDef savedOut = output;
        change();
        FakeOutline again = polygon(2);
        const bool ok = keyOf(again, 2);
        in_data = savedIn;
        output = savedOut;
        return ok && key != base;
    };
    EXPECT_TRUE(differs([&] { output.width = 641; }));
    EXPECT_TRUE(differs([&] { output.height = 361; }));
    // Clearing the flags removes the deep bit, which separates 8-bit frames from deep ones.
    EXPECT_TRUE(differs([&] { output.world_flags = 0; }));
    EXPECT_TRUE(differs([&] { in_data.quality = PF_Quality_LO; }));
    // Only one half of a ratio changes in each of these lines, so both numerators and denominators
    // are seen to matter.
    EXPECT_TRUE(differs([&] { in_data.downsample_x.den = 1; }));
    EXPECT_TRUE(differs([&] { in_data.downsample_y.num = 2; }));
    EXPECT_TRUE(differs([&] { in_data.pixel_aspect_ratio.den = 4; }));
    EXPECT_TRUE(differs([&] { in_data.output_origin_x = 0; }));
    EXPECT_TRUE(differs([&] { in_data.output_origin_y = 0; }));
    // Time plays no part: the same outline at another frame is the same key.
    EXPECT_FALSE(differs([&] { in_data.current_time = 1234; }));
}

// ---- filing policy ----

MaskFieldCacheKey keyNumber(double n, size_t length = 20) {
    // Policy tests need keys that compare, not real outlines: keys of equal length differ in their
    // first value alone, the rest being 0.5.
    MaskFieldCacheKey key(length, 0.5);
    key[0] = n;
    return key;
}

std::shared_ptr<VelloraMaskField> fieldOfPixels(size_t pixels) {
    auto field = std::make_shared<VelloraMaskField>();
    // Reserves without filling, so the vectors stay empty while their capacity counts towards the
    // size estimate. Fields of many MiB can then be filed without writing their pixels.
    field->coverage.reserve(pixels);
    field->distance.reserve(pixels);
    return field;
}

TEST(MaskFieldCachePolicy, EntrySizeCountsAllocatedDoubles) {
    MaskFieldCacheKey key;
    // The assign keeps the reserved room, leaving 20 values in space for 50. With capacities of
    // exactly 50, 300 and 700 the estimate is 48 + 8 * 1050 = 8448 bytes; counting sizes would
    // give far less.
    key.reserve(50);
    key.assign(20, 1.0);
    auto field = fieldOfPixels(0);
    // The two capacities differ so that counting one vector twice, or skipping one, gives a wrong
    // sum.
    field->coverage.reserve(300);
    field->distance.reserve(700);
    EXPECT_EQ(maskFieldCacheEntrySize(key, *field), 48u + 8u * (key.capacity() + 300u + 700u));
    // With nothing allocated, only the fixed 48 bytes remain.
    EXPECT_EQ(maskFieldCacheEntrySize(MaskFieldCacheKey{}, VelloraMaskField{}), 48u);
}

TEST(MaskFieldCachePolicy, FindsOnlyAnExactlyEqualKey) {
    MaskFieldCache cache;
    auto field = fieldOfPixels(4);
    cache.store(keyNumber(1), field);

    EXPECT_EQ(cache.find(keyNumber(1)).get(), field.get());
    EXPECT_EQ(cache.find(keyNumber(2)), nullptr);
    EXPECT_EQ(cache.find(keyNumber(1, 21)), nullptr);  // a longer key with the same prefix
    EXPECT_EQ(cache.find(keyNumber(1, 19)), nullptr);
    MaskFieldCacheKey lastDiffers = keyNumber(1);
    // The next representable double above 0.5: the comparison is exact, with no tolerance.
    lastDiffers.back() = std::nextafter(0.5, 1.0);
    EXPECT_EQ(cache.find(lastDiffers), nullptr);
}

TEST(MaskFieldCachePolicy, SeventeenthFilingEvictsTheFirstEvenIfItWasFound) {
    MaskFieldCache cache;
    std::vector<std::shared_ptr<VelloraMaskField>> fields;
    // Fills the cache to its entry limit; nothing has been evicted yet. Key i belongs to fields[i
    // - 1], which the later check relies on.
    for (int i = 1; i <= 16; ++i) {
        fields.push_back(fieldOfPixels(10));
        cache.store(keyNumber(i), fields.back());
    }
    EXPECT_EQ(cache.entryCount(), 16u);
    // Hits do not refresh an entry.
    for (int n = 0; n < 5; ++n) ASSERT_NE(cache.find(keyNumber(1)), nullptr);

    fields.push_back(fieldOfPixels(10));
    cache.store(keyNumber(17), fields.back());
    EXPECT_EQ(cache.entryCount(), 16u);
    EXPECT_EQ(cache.find(keyNumber(1)), nullptr);
    // Exactly one entry left, and each remaining key still leads to its own field.
    for (int i = 2; i <= 17; ++i) EXPECT_EQ(cache.find(keyNumber(i)).get(), fields[i - 1].get()) << i;

    // Key 2 is now the oldest and goes next, although the loop above has just found it.
    cache.store(keyNumber(18), fieldOfPixels(10));
    EXPECT_EQ(cache.find(keyNumber(2)), nullptr);
    EXPECT_NE(cache.find(keyNumber(3)), nullptr);
}

TEST(MaskFieldCachePolicy, DuplicateFilingKeepsTheFirstField) {
    MaskFieldCache cache;
    auto first = fieldOfPixels(8);
    auto second = fieldOfPixels(8);
    cache.store(keyNumber(5), first);
    // Taken before the second filing, so a duplicate that was added to the total without being
    // stored would show.
    const uint64_t bytes = cache.totalBytes();
    cache.store(keyNumber(5), second);
    EXPECT_EQ(cache.entryCount(), 1u);
    EXPECT_EQ(cache.totalBytes(), bytes);
    EXPECT_EQ(cache.find(keyNumber(5)).get(), first.get());
    // The cache dropped its reference to the loser; only the caller holds it.
    EXPECT_EQ(second.use_count(), 1);
}

TEST(MaskFieldCachePolicy, FieldAloneOverTheByteLimitIsNeverFiled) {
    MaskFieldCache cache;
    const MaskFieldCacheKey key = keyNumber(1);
    // 48 + 8 x (20 + 2p) bytes: atLimit pixels land exactly on 64 MiB, one more pixel is over.
    const size_t atLimit = (kMaskFieldCacheMaxBytes - 48) / 8 / 2 - 10;
    // The 20 doubles of the key take the room of 10 pixels, hence the - 10 above. With 64 MiB that
    // makes 4194291 pixels, and each further pixel adds 16 bytes.
    auto exact = fieldOfPixels(atLimit);
    ASSERT_EQ(maskFieldCacheEntrySize(key, *exact), kMaskFieldCacheMaxBytes);
    auto over = fieldOfPixels(atLimit + 1);

    // Filed into an empty cache, so the refusal comes from the field's own size. No eviction could
    // make room for it.
    cache.store(keyNumber(1), over);
    EXPECT_EQ(cache.entryCount(), 0u);
    EXPECT_EQ(cache.totalBytes(), 0u);
    EXPECT_EQ(over.use_count(), 1);

    cache.store(keyNumber(1), exact);
    EXPECT_EQ(cache.find(keyNumber(1)).get(), exact.get());
    // The limit is inclusive: an entry of exactly the maximum is kept.
    EXPECT_EQ(cache.totalBytes(), kMaskFieldCacheMaxBytes);
}

TEST(MaskFieldCachePolicy, BytesEvictOldestUntilTheNewFieldFits) {
    MaskFieldCache cache;
    // At 16 bytes per pixel this is 1048576 pixels, so an entry takes 16777216 bytes plus 208 for
    // the key and the fixed part.
    const size_t quarter = kMaskFieldCacheMaxBytes / 8 / 2 / 4;  // pixels of about 16 MiB
    for (int i = 1; i <= 3; ++i) cache.store(keyNumber(i), fieldOfPixels(quarter));
    EXPECT_EQ(cache.entryCount(), 3u);
    const uint64_t threeBytes = cache.totalBytes();

    // Half the limit: the oldest two must go.
    cache.store(keyNumber(4), fieldOfPixels(2 * quarter));
    // All four together come to 83886912 bytes. Dropping key 1 leaves 67109488, still 624 over the
    // limit because of the per-entry extra, so key 2 goes as well.
    EXPECT_EQ(cache.find(keyNumber(1)), nullptr);
    EXPECT_EQ(cache.find(keyNumber(2)), nullptr);
    EXPECT_NE(cache.find(keyNumber(3)), nullptr);
    EXPECT_NE(cache.find(keyNumber(4)), nullptr);
    EXPECT_LE(cache.totalBytes(), kMaskFieldCacheMaxBytes);
    // The three quarter entries are equal in size, so a third of their total is what key 3 still
    // accounts for.
    EXPECT_EQ(cache.totalBytes(), threeBytes / 3 + maskFieldCacheEntrySize(keyNumber(4), *fieldOfPixels(2 * quarter)));
}

TEST(MaskFieldCachePolicy, EvictedFieldLivesOnWhileARenderHoldsIt) {
    MaskFieldCache cache;
    cache.store(keyNumber(1), fieldOfPixels(3));
    SharedMaskField held = cache.find(keyNumber(1));
    // Sixteen further filings; the last of them exceeds the entry limit and pushes out key 1.
    for (int i = 2; i <= 17; ++i) cache.store(keyNumber(i), fieldOfPixels(3));
    ASSERT_EQ(cache.find(keyNumber(1)), nullptr);
    // The cache has let go of its reference, so the held pointer alone keeps the field alive.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(held->coverage.capacity(), 3u);
}

TEST(MaskFieldCachePolicy, ConcurrentFilingAndFindingKeepsTheBooks) {
    MaskFieldCache cache;
    std::vector<std::thread> threads;
    // Atomic because the threads may count at the same time; the total is asserted only after they
    // have been joined.
    std::atomic<int> wrongHits{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // 7 and 40 share no factor, so each thread passes through all 40 keys every 40
                // steps, shifted by t. With 40 keys for 16 places, filing, duplicates and
                // evictions keep mixing.
                const int n = (i * 7 + t) % 40;
                auto field = fieldOfPixels(static_cast<size_t>(n) + 1);
                cache.store(keyNumber(n), field);
                // May be null even right after the filing, since other threads can evict the key
                // in between; only a hit with the wrong field is an error.
                SharedMaskField found = cache.find(keyNumber(n));
                // Whichever render filed key n first, its field has n + 1 pixels.
                if (found && found->coverage.capacity() != static_cast<size_t>(n) + 1) ++wrongHits;
            }
        });
    }
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(wrongHits.load(), 0);
    EXPECT_LE(cache.entryCount(), kMaskFieldCacheMaxEntries);

    // Adds up the entries that survived and compares them with the running total, which would
    // drift if a filing or an eviction were counted twice or missed.
    uint64_t expected = 0;
    for (int n = 0; n < 40; ++n) {
        if (SharedMaskField f = cache.find(keyNumber(n))) expected += maskFieldCacheEntrySize(keyNumber(n), *f);
    }
    EXPECT_EQ(cache.totalBytes(), expected);
}

// ---- scan rectangle ----

struct BoundsCase {
    const char *name;
    std::vector<PF_PathVertex> vertices;
    bool ok;
    // For a failing case this is the untouched rectangle, as a failure must leave the caller's
    // value alone.
    PF_Rect rect;
};

TEST(PathPixelBounds, VerticesAndHandlesGrownBySixAndClipped) {
    // No successful result can hold -1, because left and top are clipped at 0.
    const PF_Rect untouched = {-1, -1, -1, -1};
    // Left and top are rounded down less 6; right and bottom are rounded up plus 7, one past the
    // grown box. In the first case 30.5 becomes 31 and then 38. Handles are offsets from their
    // vertex: 30 + 2.5 gives 33 and then 40. The 1e8 limit applies to that sum, so 20 + (1e8 - 20)
    // just passes.
    const BoundsCase cases[] = {
        {"inside", {{10, 20, 0, 0, 0, 0}, {30.5, 40.2, 0, 0, 0, 0}}, true, {4, 14, 38, 48}},
        {"handles widen", {{10, 20, -5, 0, 0, 0}, {30, 40, 0, 0, 2.5, 3}}, true, {0, 14, 40, 50}},
        {"clipped at the far edges", {{95, 10, 0, 0, 0, 0}, {99.9, 59, 0, 0, 0, 0}}, true, {89, 4, 100, 60}},
        {"clipped at zero", {{-20, -3, 0, 0, 0, 0}, {5, 5, 0, 0, 0, 0}}, true, {0, 0, 12, 12}},
        // The box starts from the far corner (-1, -1), so an outline beyond the layer still leaves
        // a strip along the edge it lies beyond, where the host finds nothing to cover.
        {"wholly left of the layer", {{-50, 10, 0, 0, 0, 0}, {-20, 30, 0, 0, 0, 0}}, true, {0, 4, 6, 37}},
        {"wholly above the layer", {{10, -80, 0, 0, 0, 0}, {30, -9, 0, 0, 0, 0}}, true, {4, 0, 37, 6}},
        {"wholly right of the layer", {{150, 10, 0, 0, 0, 0}, {180, 30, 0, 0, 0, 0}}, true, {94, 4, 100, 37}},
        {"exactly 1e8 is accepted", {{10, 10, 0, 0, 0, 0}, {20, 20, 1e8 - 20, 0, 0, 0}}, true, {4, 4, 100, 27}},
        {"vertex beyond 1e8", {{10, 10, 0, 0, 0, 0}, {1.00000001e8, 20, 0, 0, 0, 0}}, false, untouched},
        {"handle beyond -1e8", {{10, 10, 0, 0, 0, 0}, {20, 20, 0, 0, 0, -2e8}}, false, untouched},
        {"not a number", {{10, 10, 0, 0, 0, 0}, {20, kNaN, 0, 0, 0, 0}}, false, untouched},
        {"infinite handle", {{10, 10, kInf, 0, 0, 0}, {20, 20, 0, 0, 0, 0}}, false, untouched},
    };
    PF_InData in_data{};
    PF_LayerDef output{};
    output.width = 100;
    output.height = 60;
    for (const BoundsCase &c : cases) {
        FakeOutline o;
        o.vertices = c.vertices;
        PF_Rect rect = untouched;
        const A_long segments = static_cast<A_long>(c.vertices.size()) - 1;
        EXPECT_EQ(pathPixelBounds(&in_data, kFakePathData, outlineOf(o), segments, output, rect), c.ok) << c.name;
        // Compared for failing cases too, where it shows that nothing was written.
        EXPECT_EQ(rect.left, c.rect.left) << c.name;
        EXPECT_EQ(rect.top, c.rect.top) << c.name;
        EXPECT_EQ(rect.right, c.rect.right) << c.name;
        EXPECT_EQ(rect.bottom, c.rect.bottom) << c.name;
    }
}

TEST(PathPixelBounds, NothingToMeasureFails) {
    PF_InData in_data{};
    PF_LayerDef output{};
    output.width = 100;
    output.height = 60;
    FakeOutline o = polygon(2);
    PF_Rect rect = {-1, -1, -1, -1};
    // Each call has a single reason to fail: no outline, no segments, an unreadable vertex, then
    // an output without width.
    EXPECT_FALSE(pathPixelBounds(&in_data, kFakePathData, nullptr, 2, output, rect));
    EXPECT_FALSE(pathPixelBounds(&in_data, kFakePathData, outlineOf(o), 0, output, rect));
    o.failingVertex = 1;
    EXPECT_FALSE(pathPixelBounds(&in_data, kFakePathData, outlineOf(o), 2, output, rect));
    // Makes the outline readable again, so the zero width is the only cause left for the last
    // failure.
    o.failingVertex = -1;
    output.width = 0;
    EXPECT_FALSE(pathPixelBounds(&in_data, kFakePathData, outlineOf(o), 2, output, rect));
    // The same rectangle went through all four calls, so one look at the end covers them together.
    EXPECT_EQ(rect.left, -1);
}

}  // namespace

#endif
