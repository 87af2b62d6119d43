// The host's binary interface seen from outside our declarations: the byte offsets and slot numbers
// in these tests are the host's own, written out by hand, never taken from hostapi/. The module and
// the headless host are both built from hostapi/, so a fault they shared would pass every other
// test; here each is checked against the host's numbers instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "headless/host.h"
#include "headless/host_call.h"
#include "headless/host_callbacks.h"
#include "headless/layer_masks.h"
#include "headless/mask_suite.h"
#include "headless/module_loader.h"
#include "headless/unimplemented_slots.h"
#include "headless/world.h"
#include "host_modules.h"

namespace {

using headless::Host;
using headless::HostCall;

// ---- byte-level access ----

template <typename T>
T readAt(const void *base, std::size_t offset) {
    // Copying the bytes out lets any offset be read as any trivially copyable type without a cast
    // pointer, so neither alignment nor aliasing rules limit the offsets a test may name.
    T value;
    std::memcpy(&value, static_cast<const unsigned char *>(base) + offset, sizeof value);
    return value;
}

template <typename T>
void writeAt(void *base, std::size_t offset, T value) {
    // The type of value decides how many bytes are written: a pointer fills 8, an A_long only 4.
    // Callers therefore cast to the exact field type, as for effect_ref below.
    std::memcpy(static_cast<unsigned char *>(base) + offset, &value, sizeof value);
}

// Slot n of a table the host hands out, as a plain address.
void *slotOf(const void *table, int n) { return readAt<void *>(table, static_cast<std::size_t>(n) * 8); }

template <typename Function>
Function slotAs(const void *table, int n) {
    // Function is a signature typed out by the calling test. The compiler cannot compare it with
    // the real slot, so a wrong argument list here shows up only when the call runs.
    return reinterpret_cast<Function>(slotOf(table, n));
}

// ---- a host made of bytes: Params Setup through an in_data laid out by the host's numbers ----

constexpr std::size_t kInDataBytes = 408;
constexpr std::size_t kOutDataBytes = 408;
// rawAddParam copies exactly this many bytes from each definition and the test reads fields up to
// offset 56 + 80 of the copy, so the size has to cover the whole definition.
constexpr std::size_t kParamDefBytes = 176;

// What the callbacks saw during one Params Setup call. Definitions are kept as byte copies in the
// order they were added, so they can be read after the module has returned.
struct RawParamsSetup {
    std::vector<std::vector<unsigned char>> added;
    std::vector<int> trappedSlots;
};
// The traps receive no context that leads to a record, so the callbacks find it through this
// global. It is set only around the effectMain call, and a callback arriving at another time would
// dereference null.
RawParamsSetup *gRaw = nullptr;
int gRawRefTag = 0;  // effect_ref points here

// Accepts a definition only with the exact effect_ref planted in in_data and with index -1. If the
// module took effect_ref from another offset, it would pass something else and nothing would be
// added.
A_long rawAddParam(void *ref, A_long index, const void *def) {
    if (ref != &gRawRefTag || index != -1) return PF_Err_BAD_CALLBACK_PARAM;
    const unsigned char *bytes = static_cast<const unsigned char *>(def);
    gRaw->added.emplace_back(bytes, bytes + kParamDefBytes);
    return PF_Err_NONE;
}

// A callback is not told which slot it was called through, so each slot gets its own instantiation
// with the number compiled in.
template <int Slot>
A_long trap() {
    gRaw->trappedSlots.push_back(Slot);
    return PF_Err_INVALID_CALLBACK;
}

// Slot 2 stays null here because the test overwrites it with rawAddParam after copying the table
// into in_data.
void *const kInteractTraps[9] = {reinterpret_cast<void *>(&trap<0>), reinterpret_cast<void *>(&trap<1>),
                                 nullptr,  // add_param
                                 reinterpret_cast<void *>(&trap<3>), reinterpret_cast<void *>(&trap<4>),
                                 reinterpret_cast<void *>(&trap<5>), reinterpret_cast<void *>(&trap<6>),
                                 reinterpret_cast<void *>(&trap<7>), reinterpret_cast<void *>(&trap<8>)};

// Rows of this type are matched to the added sliders by position, not by name, so their order has
// to follow the order in which the module adds them.
struct SliderFacts {
    const char *name;
    float low, high, dephault;
};

// The sliders as a user sees them in the host's panel: name, range, default.
const SliderFacts kSliders[] = {
    {"Angle", -180, 180, -45},     {"Intensity", 0, 100, 80},  {"Stroke Width", 0, 100, 35},
    {"Light Length", 0, 100, 50},  {"Refraction", 0, 100, 80}, {"Depth", 0, 100, 72},
    {"Dispersion", 0, 100, 35},    {"Frost", 0, 100, 14},      {"Splay", 0, 100, 56},
    {"Noise Amount", 0, 100, 0},   {"Edge Focus", 0, 100, 0},  {"Color Opacity", 0, 100, 20},
};

class HostLayout : public ::testing::TestWithParam<const char *> {
protected:
    // Loads the module without a Host, so the tests below call its entry points directly with
    // their own data.
    HostLayout() : module(GetParam()) {}
    headless::LoadedModule module;
};

TEST_P(HostLayout, ParamsSetupReachesAddParamAtSlotTwoAndSlidersReadRightAtTheHostsOffsets) {
    RawParamsSetup raw;
    gRaw = &raw;
    // Everything not written below reads as zero or null. The alignment is needed because the
    // module accesses these bytes through structure pointers.
    alignas(8) unsigned char in[kInDataBytes] = {};
    alignas(8) unsigned char out[kOutDataBytes] = {};
    // The traps fill bytes 0 to 71, then the real callback replaces bytes 16 to 23. In the
    // opposite order the null entry would wipe out rawAddParam.
    std::memcpy(in, kInteractTraps, sizeof kInteractTraps);
    writeAt(in, 2 * 8, reinterpret_cast<void *>(&rawAddParam));
    writeAt(in, 184, static_cast<void *>(&gRawRefTag));  // effect_ref

    const PF_Err err = module.effectMain()(PF_Cmd_PARAMS_SETUP, reinterpret_cast<PF_InData *>(in),
                                           reinterpret_cast<PF_OutData *>(out), nullptr, nullptr, nullptr);
    // Cleared before the first assertion, since a failing ASSERT leaves the function and would
    // keep a pointer to a destroyed local.
    gRaw = nullptr;

    ASSERT_EQ(err, PF_Err_NONE);
    EXPECT_TRUE(raw.trappedSlots.empty());
    // One more than the 18 definitions added: parameter 0 is the input layer, which the host
    // supplies itself, so added controls have indices 1 to 18.
    EXPECT_EQ(readAt<A_long>(out, 48), 19);  // num_params
    ASSERT_EQ(raw.added.size(), 18u);
    std::size_t slider = 0;
    for (const std::vector<unsigned char> &def : raw.added) {
        // Other kinds of parameter are skipped without advancing slider, so kSliders lists sliders
        // only.
        if (readAt<A_long>(def.data(), 12) != 10) continue;  // param_type: float slider
        // Stops before indexing past the table if the module adds more sliders than there are
        // rows. Too few are caught by the count after the loop.
        ASSERT_LT(slider, std::size(kSliders));
        const SliderFacts &want = kSliders[slider++];
        SCOPED_TRACE(want.name);
        EXPECT_STREQ(reinterpret_cast<const char *>(def.data() + 16), want.name);
        // The offsets that follow are relative to this union member: valid_min at 48, for example,
        // is byte 56 + 48 = 104 of the definition.
        const unsigned char *fs = def.data() + 56;  // u.fs_d
        EXPECT_EQ(readAt<double>(fs, 0), want.dephault);   // value
        EXPECT_EQ(readAt<float>(fs, 48), want.low);        // valid_min
        EXPECT_EQ(readAt<float>(fs, 52), want.high);       // valid_max
        EXPECT_EQ(readAt<float>(fs, 56), want.low);        // slider_min
        EXPECT_EQ(readAt<float>(fs, 60), want.high);       // slider_max
        EXPECT_EQ(readAt<float>(fs, 64), want.dephault);   // dephault
        EXPECT_EQ(readAt<A_short>(fs, 68), 2);             // precision
        EXPECT_EQ(readAt<unsigned char>(fs, 80), 0);       // useExponent
    }
    EXPECT_EQ(slider, std::size(kSliders));
}

// The declaration call with the host's own idea of it: five fixed arguments and a callback of nine.
struct Declared {
    int calls = 0;
    std::string name, entry;
    A_long kind = 0, major = 0, minor = 0, reserved = -1;
};

// inPtr is the first argument given to the entry point, handed back unchanged, and leads to the
// Declared record. Strings are copied into it, so the checks do not depend on the module's
// pointers.
A_long olderDeclaration(void *inPtr, const char *name, const char *, const char *, const char *entry,
                        A_long kind, A_long major, A_long minor, A_long reserved) {
    Declared &d = *static_cast<Declared *>(inPtr);
    ++d.calls;
    d.name = name;
    d.entry = entry;
    d.kind = kind;
    d.major = major;
    d.minor = minor;
    d.reserved = reserved;
    return PF_Err_NONE;
}

TEST_P(HostLayout, OlderDeclarationCallTakesFiveFixedArguments) {
    typedef A_long (*Callback)(void *, const char *, const char *, const char *, const char *, A_long, A_long,
                               A_long, A_long);
    // Spelled out locally so that a change to the declarations in hostapi/ cannot change how this
    // test makes the call.
    typedef A_long (*Entry)(void *, Callback, void *, const char *, const char *);
    const Entry entry = reinterpret_cast<Entry>(module.dataEntry());
    Declared d;
    ASSERT_EQ(entry(&d, olderDeclaration, nullptr, "host", "24.0"), PF_Err_NONE);
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.name, "Vellora");
    EXPECT_EQ(d.entry, "EffectMain");
    EXPECT_EQ(d.kind, 0x65464B54);
    EXPECT_EQ(d.major, 13);
    EXPECT_EQ(d.minor, 29);
    EXPECT_EQ(d.reserved, 8);
}

VELLORA_FOR_BOTH_MODULES(HostLayout);

// ---- the headless host's tables, slot by slot ----

typedef A_long (*AnySlot)(void *);

// Tests in this fixture play the module's part: they fetch slots by number and call them with
// call->ref(). The host is never started, and the request carries two circular masks, so path
// queries have something to count.
class HeadlessTables : public ::testing::Test {
protected:
    HeadlessTables() : host(VELLORA_MODULE_WINPATHS) {
        std::vector<headless::LayerMask> list;
        list.push_back({headless::AnimatedMask(headless::circleOutline(8, 8, 5)), {}});
        list.push_back({headless::AnimatedMask(headless::circleOutline(5, 5, 3)), {}});
        request.masks = std::make_shared<headless::LayerMasks>(std::move(list));
        // Created once the request has its masks. As the last member, call is also destroyed
        // first, while the request and host it was given still exist.
        call.reset(new HostCall(host.services(), &request));
        headless::clearUnimplementedCalls();
    }
    // These tests call unserved slots on purpose. Clearing the record keeps those calls from being
    // reported by NoUnservedCalls when the program ends.
    ~HeadlessTables() override { headless::clearUnimplementedCalls(); }

    // Goes through slot 0 of the basic suite, so every acquisition also checks that slot. A
    // refusal fails the test and returns null; a successful call needs a matching release().
    const void *acquire(const char *name, A_long version) {
        const void *suite = nullptr;
        const SPBasicSuite *basic = host.basicSuite();
        typedef A_long (*Acquire)(const char *, A_long, const void **);
        EXPECT_EQ(slotAs<Acquire>(basic, 0)(name, version, &suite), 0) << name;
        return suite;
    }

    void release(const char *name, A_long version) {
        typedef A_long (*Release)(const char *, A_long);
        EXPECT_EQ(slotAs<Release>(host.basicSuite(), 1)(name, version), 0) << name;
    }

    // Calls every slot of a table but the served ones and expects each to be refused and recorded
    // under "label[slot]".
    void expectUnserved(const void *table, int slots, std::vector<int> served, const std::string &label) {
        // The whole record is compared, so it has to be empty on entry and the order matters. For
        // "inter" with 9 slots and 2, 3, 4 served, the expected list is inter[0], inter[1], then
        // inter[5] to inter[8].
        std::vector<std::string> want;
        for (int n = 0; n < slots; ++n) {
            if (std::find(served.begin(), served.end(), n) != served.end()) continue;
            ASSERT_NE(slotOf(table, n), nullptr) << label << " slot " << n;
            EXPECT_EQ(slotAs<AnySlot>(table, n)(call->ref()), PF_Err_INVALID_CALLBACK) << label << " slot " << n;
            want.push_back(label + "[" + std::to_string(n) + "]");
        }
        EXPECT_EQ(headless::unimplementedCalls(), want);
        headless::clearUnimplementedCalls();
    }

    Host host;
    headless::RenderRequest request;
    std::unique_ptr<HostCall> call;
};

TEST_F(HeadlessTables, UtilityCallbacksServeCopyNewAndDisposeAtSlotsEightFourteenFifteen) {
    const void *utils = host.utils();
    typedef A_long (*NewWorld)(void *, A_long, A_long, A_long, void *);
    typedef A_long (*DisposeWorld)(void *, void *);
    typedef A_long (*Copy)(void *, void *, void *, void *, void *);
    alignas(8) unsigned char made[120] = {};
    ASSERT_EQ(slotAs<NewWorld>(utils, 14)(call->ref(), 6, 4, 0, made), PF_Err_NONE);
    EXPECT_EQ(host.worlds().live(), 1);
    EXPECT_EQ(readAt<A_long>(made, 36), 6);  // width
    EXPECT_EQ(readAt<A_long>(made, 40), 4);  // height

    headless::World source(6, 4, false);
    source.fillPattern(7);
    ASSERT_EQ(slotAs<Copy>(utils, 8)(call->ref(), &source.layer(), made, nullptr, nullptr), PF_Err_NONE);
    const unsigned char *pixels = readAt<const unsigned char *>(made, 24);
    const A_long rowbytes = readAt<A_long>(made, 32);
    // Compares the last pixel of the last row, (5, 3), at 4 bytes a pixel. Using the rowbytes read
    // from the world allows for padding beyond the 24 bytes a row needs.
    EXPECT_EQ(std::memcmp(pixels + 3 * rowbytes + 5 * 4, &source.pixel8(5, 3), 4), 0);

    ASSERT_EQ(slotAs<DisposeWorld>(utils, 15)(call->ref(), made), PF_Err_NONE);
    EXPECT_EQ(host.worlds().live(), 0);
    // 552 bytes make 69 slots, of which 66 have to refuse.
    expectUnserved(utils, 552 / 8, {8, 14, 15}, "utils");
}

TEST_F(HeadlessTables, InteractionCallbacksServeAddParamAbortAndProgressInTheirSlots) {
    const PF_InteractCallbacks &inter = headless::interactCallbacks();
    typedef A_long (*AddParam)(void *, A_long, void *);
    typedef A_long (*Abort)(void *);
    typedef A_long (*Progress)(void *, A_long, A_long);
    alignas(8) unsigned char def[kParamDefBytes] = {};
    // Outside Params Setup the host refuses, but the slot is served (no unserved call recorded).
    EXPECT_EQ(slotAs<AddParam>(&inter, 2)(call->ref(), -1, def), PF_Err_BAD_CALLBACK_PARAM);
    // Counts are taken before the calls and compared as differences, so each call has to add
    // exactly one.
    const long aborts = host.faults().count("abort"), progresses = host.faults().count("progress");
    EXPECT_EQ(slotAs<Abort>(&inter, 3)(call->ref()), PF_Err_NONE);
    EXPECT_EQ(slotAs<Progress>(&inter, 4)(call->ref(), 1, 2), PF_Err_NONE);
    EXPECT_EQ(host.faults().count("abort") - aborts, 1);
    EXPECT_EQ(host.faults().count("progress") - progresses, 1);
    // Has to come before expectUnserved, which makes recorded calls of its own and then clears the
    // record.
    EXPECT_TRUE(headless::unimplementedCalls().empty());
    expectUnserved(&inter, 9, {2, 3, 4}, "inter");
    for (int n = 9; n < 176 / 8; ++n) EXPECT_EQ(slotOf(&inter, n), nullptr) << "reserved slot " << n;
}

TEST_F(HeadlessTables, PathQueryServesCountInfoCheckoutAndCheckinInTheHostsOrder) {
    const void *query = acquire("PF Path Query Suite", 1);
    typedef A_long (*NumPaths)(void *, A_long *);
    typedef A_long (*PathInfo)(void *, A_long, A_u_long *);
    typedef A_long (*Checkout)(void *, A_u_long, A_long, A_long, A_u_long, void **);
    typedef A_long (*Checkin)(void *, A_u_long, PF_Boolean, void *);
    A_long count = -1;
    ASSERT_EQ(slotAs<NumPaths>(query, 0)(call->ref(), &count), PF_Err_NONE);
    EXPECT_EQ(count, 2);
    for (A_long i = 0; i < 2; ++i) {
        A_u_long id = 0;
        ASSERT_EQ(slotAs<PathInfo>(query, 1)(call->ref(), i, &id), PF_Err_NONE);
        // Indices start at 0 but mask ids at 1, so index 0 gives id 1. The checkout below takes
        // the id, not the index.
        EXPECT_EQ(id, static_cast<A_u_long>(i + 1));
    }
    A_u_long id = 99;
    // With two masks, index 2 is the first one out of range.
    EXPECT_EQ(slotAs<PathInfo>(query, 1)(call->ref(), 2, &id), PF_Err_BAD_CALLBACK_PARAM);

    void *outline = nullptr;
    ASSERT_EQ(slotAs<Checkout>(query, 2)(call->ref(), 1, 0, 1, 24, &outline), PF_Err_NONE);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(request.masks->outstanding(), 1);

    // The mask suite's one slot takes the address of the handle.
    const void *mask = acquire("AEGP Mask Suite", 1);
    typedef A_long (*MaskWorld)(void *, void **, double, double, PF_Boolean, double, A_long, void *, void *);
    headless::World matte(16, 16, false);
    // The matte starts fully opaque, so the call has to clear what lies outside the circle of
    // radius 5 around (8, 8). The centre keeps alpha 255, while pixel (0, 15), more than 10 pixels
    // away, drops to 0.
    matte.fill(255, 255, 255, 255);
    PF_Rect box{0, 0, 16, 16};
    ASSERT_EQ(slotAs<MaskWorld>(mask, 0)(call->ref(), &outline, 0, 0, 0, 1.0, PF_Quality_HI, &matte.layer(), &box),
              PF_Err_NONE);
    EXPECT_EQ(matte.pixel8(8, 8).alpha, 255);
    EXPECT_EQ(matte.pixel8(0, 15).alpha, 0);

    // Done while the query suite is still held, because the checkin slot belongs to its table.
    ASSERT_EQ(slotAs<Checkin>(query, 3)(call->ref(), 1, 0, outline), PF_Err_NONE);
    EXPECT_EQ(request.masks->outstanding(), 0);
    release(headless::kMaskSuiteName, headless::kMaskSuiteVersion);
    release("PF Path Query Suite", 1);
}

TEST_F(HeadlessTables, EverySuiteTableIsWholeWithUnservedSlotsRecorded) {
    // bytes is the table's full size; divided by 8 it gives the slot count. The 88-byte table has
    // 11 slots, so 8 are expected to refuse, while the 8-byte one has a single served slot and
    // expects an empty record.
    struct Table {
        const char *name;
        A_long version;
        int bytes;
        std::vector<int> served;
    };
    const Table tables[] = {
        {"PF Path Query Suite", 1, 32, {0, 1, 2, 3}},
        {"PF Path Data Suite", 1, 88, {0, 1, 2}},
        {"PF Fill Matte Suite", 2, 56, {0, 1}},
        {"AEGP Mask Suite", 1, 8, {0}},
    };
    for (const Table &t : tables) {
        SCOPED_TRACE(t.name);
        const void *suite = acquire(t.name, t.version);
        ASSERT_NE(suite, nullptr);
        for (int served : t.served) EXPECT_NE(slotOf(suite, served), nullptr) << "slot " << served;
        expectUnserved(suite, t.bytes / 8, t.served, t.name);
        release(t.name, t.version);
    }
    // Slots 0 and 1 are the acquire and release used above; the remaining five of the seven have
    // to refuse.
    expectUnserved(host.basicSuite(), 56 / 8, {0, 1}, "SPBasicSuite");
}

// No module may reach for a slot the host does not serve, in any host test.
class NoUnservedCalls : public ::testing::Environment {
public:
    // Runs once, after the last test of the program, so a call recorded here fails the run as a
    // whole without naming the test that caused it. GoogleTest owns the registered object and
    // deletes it.
    void TearDown() override {
        for (const std::string &call : headless::unimplementedCalls()) ADD_FAILURE() << "the module called " << call;
    }
};
::testing::Environment *const gNoUnservedCalls = ::testing::AddGlobalTestEnvironment(new NoUnservedCalls);

}  // namespace
