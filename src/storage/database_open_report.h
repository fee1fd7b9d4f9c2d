#pragma once

#include <QString>

// What happened when the working database was opened.
struct DatabaseOpenReport {
    enum class Outcome {
        Created,       // a new file got the current schema
        Upgraded,      // an older file was upgraded to the current schema
        Current,       // the file was already at the current schema
        NewerVersion,  // the file comes from a newer program; opened unchanged
        UpgradeFailed, // creating or upgrading failed; the file is unchanged
    };

    QString path;
    Outcome outcome = Outcome::Current;
    int foundVersion = 0;
    QString error;          // the failure text for UpgradeFailed
    QString safetyCopyPath; // the copy taken before an upgrade, if any
    bool safetyCopyRemoved = false; // gone again once the upgraded file opened and was verified

    bool blocksWork() const { return outcome == Outcome::UpgradeFailed; }
};
