#pragma once

// How the process keeps the memory it frees. A report of a year builds
// tens of megabytes of rows and lets them go; handed back to the system
// each time, the next report takes it again page by page, and on a
// virtual machine every first touch of a page costs as much as the work
// written into it. Kept in the heap, the same pages serve the next one.
//
// Freed small blocks are merged with their neighbours when they are freed,
// not left on the allocator's quick lists: a sort of a year's lines frees
// hundreds of thousands of them at once, and merging them all at the next
// larger allocation stalled whatever ran next (a report of 100 ms took
// 250 ms after such a sort).
class ProcessMemoryPolicy {
public:
    // Call once, first thing in main, before other threads start.
    static void apply();
};
