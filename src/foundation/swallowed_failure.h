#pragma once

#include <exception>

// A failure the caller goes on without (a default, the last value, a step
// skipped): written to the log in one form, so that nothing fails silently.
// `where` names the step in a few words ("invoice number after saving").
class SwallowedFailure {
public:
    static void log(const char* where, const std::exception& e);
    // A failure that is not a std::exception.
    static void log(const char* where);
};
