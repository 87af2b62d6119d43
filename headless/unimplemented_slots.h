// The slots of the host's tables this host does not serve. A real host fills every slot of every
// table it hands out; so does this one, each unserved slot with a function of its own that records
// which table and slot the module reached for and answers PF_Err_INVALID_CALLBACK. A module that
// calls anything beyond what the effect is meant to call shows up in unimplementedCalls(), which
// the host tests check after every test.
#pragma once

#include <string>
#include <vector>

#include "hostapi/effect_api.h"

namespace headless {

// A function for slot `slot` of table `table`, to be stored in that slot. Each call hands out a
// function no other slot holds. Tables are built once, at start-up.
PF_UnusedCallback unimplementedSlot(const char *table, int slot);

// Every call made into an unserved slot since the last clear, as "table[slot]", process-wide.
std::vector<std::string> unimplementedCalls();
void clearUnimplementedCalls();

// Fills count consecutive slots of a table, starting at slot first.
void fillUnimplementedSlots(PF_UnusedCallback *slots, int count, const char *table, int first);

}  // namespace headless
