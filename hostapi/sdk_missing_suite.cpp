// Built only against the host SDK's headers: the SDK's suite handler leaves it to the effect to say
// what a suite the host cannot supply means. Ours, as with our own handler, is the integer 512, which
// the entry point returns as the command's result.
#include "hostapi/host.h"

void AEGP_SuiteHandler::MissingSuiteError() const { throw A_long(PF_Err_INTERNAL_STRUCT_DAMAGED); }
