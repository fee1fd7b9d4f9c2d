#pragma once

#include <QString>

// The refusal and failure texts of the product pictures (storing, shrinking
// and clearing their background), as the screens show them. They read the
// same in both interface languages; paths and system error texts are
// inserted as given.
class CatalogMessages {
public:
    // The product pictures folder and its copies.
    static QString imagesFolderCreateFailed(const QString& folder);
    static QString folderCreateFailed(const QString& folder);
    static QString imageReplaceFailed(const QString& target);
    static QString imageCopyFailed(const QString& source, const QString& target);
    static QString previousImagesFolderDeleteFailed(const QString& folder);
    static QString imageImportFailed();

    // Reading, encoding and writing one picture.
    static QString imageReadFailed(const QString& error);
    static QString imageSaveFailed(const QString& error);
    static QString imageEncodeFailed(const QString& error);
    static QString imageEncodeFailed();
};
