#pragma once

#include <QString>

// The refusal and failure texts of the database layer, as the screens show
// them, in the interface language. None carries the driver's or the system's
// words: those go to the log, and where the engine names the cause (a full
// disk, a read-only file) its sentence follows the opening texts.
class StorageMessages {
public:
    // Opening, preparing and replacing the database file.
    static QString databaseOpenFailed(const QString& path, const QString& error);
    static QString databasePrepareFailed(const QString& logPath, const QString& error);
    static QString databaseDeleteFailed(const QString& file, const QString& error);
    static QString databaseReadOnly(const QString& file);

    // A save the database refused, by the rule it broke.
    static QString branchCodeTaken();
    static QString usernameTaken();
    static QString productNameTaken();
    static QString categoryNameTaken();
    static QString unitNameTaken();
    static QString barcodeTaken();
    static QString duplicateValue();
    // The engine could not do the work.
    static QString databaseLocked(); // locked or busy
    static QString diskFull();
    static QString databaseFileReadOnly();
    static QString databaseCorrupt(); // malformed, or not a database file
    static QString diskIoFailed();
    static QString constraintFailed(); // NOT NULL, CHECK, FOREIGN KEY
    static QString searchTooLong();    // a LIKE pattern the engine refuses
    // Any other refusal of the database.
    static QString saveFailed();
    // A failure that did not come from the database.
    static QString unexpectedSaveError();
    // A failure of any other kind a screen must not show as it is.
    static QString unexpectedError();
};
