// The declaration calls a host's loader makes before it uses the effect.
#include <gtest/gtest.h>

#include <string>

#include "headless/module_loader.h"
#include "host_modules.h"

namespace {

// What the module told the callback, and what the callback answers.
struct Declared {
    // Counting the calls shows a second call that would otherwise go unnoticed, since it would
    // overwrite the fields with the same values.
    int calls = 0;
    std::string name, matchName, category, entryPoint, supportAddress;
    A_long kind = 0, apiMajor = 0, apiMinor = 0, reserved = 0;
    // The test sets this before the call and the callbacks only return it; the other members
    // travel the opposite way, from the module to the test.
    PF_Err answer = PF_Err_NONE;
};

// Building a std::string from a null pointer is undefined, so null becomes a visible text that
// makes the comparison fail instead of crashing the test.
std::string text(const A_u_char *s) { return s ? reinterpret_cast<const char *>(s) : "(null)"; }

// Both callbacks share this part. It returns the record by reference so that callback2 can add the
// address and each callback can then return the answer stored in it.
Declared &record(PF_PluginDataPtr inPtr, const A_u_char *name, const A_u_char *matchName,
                 const A_u_char *category, const A_u_char *entry, A_long kind, A_long major, A_long minor,
                 A_long reserved) {
    Declared &d = *static_cast<Declared *>(inPtr);
    ++d.calls;
    d.name = text(name);
    d.matchName = text(matchName);
    d.category = text(category);
    d.entryPoint = text(entry);
    d.kind = kind;
    d.apiMajor = major;
    d.apiMinor = minor;
    d.reserved = reserved;
    return d;
}

PF_Err callback2(PF_PluginDataPtr inPtr, const A_u_char *name, const A_u_char *matchName,
                 const A_u_char *category, const A_u_char *entry, A_long kind, A_long major, A_long minor,
                 A_long reserved, const A_u_char *url) {
    Declared &d = record(inPtr, name, matchName, category, entry, kind, major, minor, reserved);
    // Only this callback receives an address, so with callback1 the member keeps its initial empty
    // string.
    d.supportAddress = text(url);
    return d.answer;
}

PF_Err callback1(PF_PluginDataPtr inPtr, const A_u_char *name, const A_u_char *matchName,
                 const A_u_char *category, const A_u_char *entry, A_long kind, A_long major, A_long minor,
                 A_long reserved) {
    return record(inPtr, name, matchName, category, entry, kind, major, minor, reserved).answer;
}

// Holds the values both entry points must declare alike. The address is left to the callers,
// because it is where the two differ.
void expectDeclarationValues(const Declared &d) {
    EXPECT_EQ(d.calls, 1);
    EXPECT_EQ(d.name, "Vellora");
    EXPECT_EQ(d.matchName, "TAVREN Vellora Freeform V1");
    EXPECT_EQ(d.category, "Made by Dravik");
    EXPECT_EQ(d.entryPoint, "EffectMain");
    EXPECT_EQ(d.kind, 0x65464B54);
    EXPECT_EQ(d.apiMajor, 13);
    EXPECT_EQ(d.apiMinor, 29);
    EXPECT_EQ(d.reserved, 8);
}

// The answers mix success, errors, a cancel and a bare negative number, so an entry point that
// turned every failure into one code would not pass.
const PF_Err kAnswers[] = {PF_Err_NONE, PF_Err_OUT_OF_MEMORY, PF_Err_INTERNAL_STRUCT_DAMAGED,
                           PF_Interrupt_CANCEL, -1};

class EntryDeclaration : public ::testing::TestWithParam<const char *> {
protected:
    EntryDeclaration() : module(GetParam()) {}
    headless::LoadedModule module;
};

TEST_P(EntryDeclaration, DataEntry2PassesTheDeclarationAndReturnsTheCallbacksAnswer) {
    for (PF_Err answer : kAnswers) {
        SCOPED_TRACE("callback answers " + std::to_string(answer));
        // Each round needs a new record: the call count must start at 0, and text from the
        // previous answer must not hide a value that was not passed.
        Declared d;
        d.answer = answer;
        EXPECT_EQ(module.dataEntry2()(&d, callback2, nullptr, "headless", "1.0"), answer);
        expectDeclarationValues(d);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test; any other text gives npos.
        EXPECT_EQ(d.supportAddress.rfind("mailto:", 0), 0u) << d.supportAddress;
        // The prefix has 7 characters and the size must exceed 9, so at least three follow it, the
        // shortest form with something on both sides of the at sign.
        EXPECT_GT(d.supportAddress.size(), std::string("mailto:").size() + 2);
        EXPECT_NE(d.supportAddress.find('@'), std::string::npos);
    }
}

TEST_P(EntryDeclaration, OlderDataEntryPassesTheSameValuesWithoutTheAddress) {
    for (PF_Err answer : kAnswers) {
        SCOPED_TRACE("callback answers " + std::to_string(answer));
        Declared d;
        d.answer = answer;
        // The host version given here differs from the one in the test above, yet the same values
        // are expected, so the declaration must not vary with it.
        EXPECT_EQ(module.dataEntry()(&d, callback1, nullptr, "headless", "13.29"), answer);
        expectDeclarationValues(d);
        EXPECT_TRUE(d.supportAddress.empty());
    }
}

// A TEST_P body does not run until its suite is instantiated with parameters, so leaving this line
// out would drop both tests above.
VELLORA_FOR_BOTH_MODULES(EntryDeclaration);

}  // namespace
