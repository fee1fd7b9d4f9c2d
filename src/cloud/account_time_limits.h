#pragma once

// How long the account clients wait. The defaults are the program's; tests
// make them short so that a server that never answers costs milliseconds.
struct AccountTimeLimits {
    int resilientProbeMs = 3000;   // reachability probe before an offline sign-in
    int healthDefaultMs = 18000;   // reachability probe of account creation
    int requestMs = 35000;         // one account request, whole exchange
    int transferMs = 180000;       // one large transfer (backups)
};
