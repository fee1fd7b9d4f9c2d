#pragma once

#include <QString>

// The refusal and failure texts of the database layer, as the screens show
// them. They read the same in both interface languages; paths and the
// driver's error texts are inserted as given.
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
    // Any other refusal of the database.
    static QString saveFailed();
    // A failure that did not come from the database.
    static QString unexpectedSaveError();
};
