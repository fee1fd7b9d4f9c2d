#pragma once

class DomainContext;

// Keeps the sign-in and idle-lock throttles in the store: attach reads what
// the last run left (the count of wrong passwords and the wait they set)
// and has every later change written back, so a restart neither clears a
// wait nor gives three free tries again. detach stops the writing.
class UnlockThrottleStore {
public:
    static void attach(DomainContext& context);
    static void detach();
};
