#pragma once

#include <QString>

// The refusal and failure texts of the database layer, as the screens show
// them. The opening texts read the same in both interface languages, with
// paths and the driver's error texts inserted as given; the texts of a
// refused save are in the interface language and never carry the driver's
// words.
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
