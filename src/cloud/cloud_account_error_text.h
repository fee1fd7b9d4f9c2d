#pragma once

#include <QString>

// The messages of the cloud-account forms, in the current language: the
// text for a failure code (compared exactly, letter case counts), and the
// text for a server that cannot be reached (or is not configured).
class CloudAccountErrorText {
public:
    static QString humanError(const QString& code);
    static QString connectionErrorMessage();
};
