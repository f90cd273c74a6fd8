#pragma once

namespace platform {

// Sets glibc's heap up for a program that runs all day: two arenas for all
// the threads, and large blocks mapped on their own, so that a freed
// megabyte-sized text or buffer goes back to the system at once instead of
// staying behind in an arena. Called before the first thread starts.
void tuneHeap();

// Hands the heap's free pages back to the system (glibc keeps what a burst
// of allocations freed, in the main arena and the threads' own).
void trimHeap();

// Stops the heap handing freed pages back to the system: for a program
// that is ending, each handing back only costs time.
void keepHeapToTheEnd();

} // namespace platform
