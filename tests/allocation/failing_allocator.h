// The test program's own operator new and delete, which every loaded module uses too (the program
// exports them, and a module's references bind to the program's definitions first). They let a test
// fail one chosen allocation made by a module's code, and count what is allocated and freed.
//
// An allocation counts as the module's when the code that called operator new lies in the module's
// executable segments: the containers, shared pointers and list nodes the effect instantiates are
// compiled into it. Allocations the host (this program) makes never fail.
#pragma once

#include <string>

namespace allocation_failure {

// Watches the module loaded from this file (it must be loaded). False when it is not.
bool watchModule(const std::string &path);

// From now on counts the module's allocations; the nth (1-based) throws std::bad_alloc (or returns
// null for the nothrow forms). 0 fails none and only counts.
void arm(long nth);
// Stops counting and returns how many of the module's allocations were counted since arm().
long disarm();
// Whether the armed allocation was reached and failed.
bool fired();

// Allocations minus deallocations of the whole program since it started.
long liveAllocations();

}  // namespace allocation_failure
