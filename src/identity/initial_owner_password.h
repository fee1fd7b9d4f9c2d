#pragma once

#include <QString>

// The password given to the default owner that the first start creates. It
// is a setting, not a literal in the sign-in code: the build may set
// RUZIDOV_INITIAL_OWNER_PASSWORD (compile definition), and an installation
// may override it with the environment variable of the same name. The
// shipped value is "7205". Never written to any log.
class InitialOwnerPassword {
public:
    static QString value();
    static QString shippedDefault();
};
