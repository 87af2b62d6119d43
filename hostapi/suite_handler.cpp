/*
 * Keeps a table of name, version and cached pointer; each accessor hands its row's index to load,
 * which fills the pointer, and the destructor walks the same table to release what was filled.
 */
#include "hostapi/suite_handler.h"

// The rows must follow the order of the kPathQuery enum, because load indexes by it and the
// accessors cast the result unchecked.
AEGP_SuiteHandler::AEGP_SuiteHandler(const SPBasicSuite *basic)
    : basic_(basic),
      slots_{{kPFPathQuerySuite, kPFPathQuerySuiteVersion1, nullptr},
             {kPFPathDataSuite, kPFPathDataSuiteVersion1, nullptr},
             {kPFFillMatteSuite, kPFFillMatteSuiteVersion2, nullptr}} {
    // A throwing constructor never reaches the destructor, so basic_ is not null there.
    if (basic_ == nullptr) throw A_long(PF_Err_INTERNAL_STRUCT_DAMAGED);
}

AEGP_SuiteHandler::~AEGP_SuiteHandler() {
    for (Slot &slot : slots_) {
        if (slot.suite != nullptr) basic_->ReleaseSuite(slot.name, slot.version);
    }
}

const void *AEGP_SuiteHandler::load(int which) const {
    Slot &slot = slots_[which];
    if (slot.suite != nullptr) return slot.suite;
    const void *suite = nullptr;
    const SPErr err = basic_->AcquireSuite(slot.name, slot.version, &suite);
    if (err != kSPNoError || suite == nullptr) {
        // A host may hand out the suite and still report an error; give back what it handed out.
        if (suite != nullptr) basic_->ReleaseSuite(slot.name, slot.version);
        throw A_long(PF_Err_INTERNAL_STRUCT_DAMAGED);
    }
    // Stored only on success, so a failed slot stays null and isn't released again.
    slot.suite = suite;
    return suite;
}

const PF_PathQuerySuite1 *AEGP_SuiteHandler::PathQuerySuite1() const {
    return static_cast<const PF_PathQuerySuite1 *>(load(kPathQuery));
}

const PF_PathDataSuite1 *AEGP_SuiteHandler::PathDataSuite1() const {
    return static_cast<const PF_PathDataSuite1 *>(load(kPathData));
}

const PF_FillMatteSuite2 *AEGP_SuiteHandler::FillMatteSuite2() const {
    return static_cast<const PF_FillMatteSuite2 *>(load(kFillMatte));
}
