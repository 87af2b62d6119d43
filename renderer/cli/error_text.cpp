/*
 * Turns an effect error code into text for messages by looking it up in a fixed table; a code the
 * table lacks still gives its number with a remark.
 */
#include "renderer/cli/error_text.h"

namespace vellora_render {

namespace {

struct ErrorName {
    PF_Err code;
    const char *name;
    const char *meaning;
};

// The first row with a matching code wins, so each code needs a single row. A code added to the
// API without a row here falls through to the closing return of describeError.
const ErrorName kErrors[] = {
    {PF_Err_NONE, "PF_Err_NONE", "no error"},
    {PF_Err_OUT_OF_MEMORY, "PF_Err_OUT_OF_MEMORY", "memory ran out"},
    {PF_Err_INTERNAL_STRUCT_DAMAGED, "PF_Err_INTERNAL_STRUCT_DAMAGED",
     "a host suite could not be loaded or an internal failure occurred"},
    {PF_Err_INVALID_INDEX, "PF_Err_INVALID_INDEX", "an index was out of range"},
    {PF_Err_UNRECOGNIZED_PARAM_TYPE, "PF_Err_UNRECOGNIZED_PARAM_TYPE", "a control of an unknown type"},
    {PF_Err_INVALID_CALLBACK, "PF_Err_INVALID_CALLBACK", "a host callback was missing"},
    {PF_Err_BAD_CALLBACK_PARAM, "PF_Err_BAD_CALLBACK_PARAM", "a host call refused its arguments"},
    {PF_Interrupt_CANCEL, "PF_Interrupt_CANCEL", "the render was cancelled"},
};

}  // namespace

std::string describeError(PF_Err err) {
    for (const ErrorName &e : kErrors)
        if (e.code == err) return std::to_string(err) + " (" + e.name + ": " + e.meaning + ")";
    return std::to_string(err) + " (not an error code of the effect API)";
}

}  // namespace vellora_render
