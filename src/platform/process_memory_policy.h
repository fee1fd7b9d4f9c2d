#pragma once

class QObject;

// How the process keeps the memory it frees. A report of a year builds
// tens of megabytes of rows and lets them go; handed back to the system
// each time, the next report takes it again page by page, and on a
// virtual machine every first touch of a page costs as much as the work
// written into it. Kept in the heap, the same pages serve the next one
// while the screen that read them is open.
//
// Freed small blocks are merged with their neighbours when they are freed,
// not left on the allocator's quick lists: a sort of a year's lines frees
// hundreds of thousands of them at once, and merging them all at the next
// larger allocation stalled whatever ran next (a report of 100 ms took
// 250 ms after such a sort).
//
// When a screen closes, what it and its readers freed goes back to the
// system: every thread's part of the heap, not only the top of the main
// one (a till machine of 2 to 4 GB would otherwise carry the largest report
// of the day until the program ends).
class ProcessMemoryPolicy {
public:
    // Call once, first thing in main, before other threads start.
    static void apply();

    // Hands every whole free page of the heap back to the system now.
    static void giveBack();
    // The same on the next turn of the event loop, once for any number of
    // calls before it (a screen and its parts closing at once): after the
    // closed screen is gone, on a worker of the pool. Without an event
    // loop, at once.
    static void giveBackSoon();
    // Gives back soon after `screen` is destroyed.
    static void giveBackWhenDestroyed(QObject* screen);
};
