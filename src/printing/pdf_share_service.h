#pragma once

#include <QByteArray>
#include <QString>

// Hands a document to the system's share sheet, so a messaging app can send
// it. Where the platform has no share sheet (this desktop), the program's
// form saves the file and opens its folder instead.
class PdfShareService {
public:
    struct Result {
        // Where the file was put, when it was saved on the way.
        QString savedPath;
        bool opened = false;
    };
    virtual ~PdfShareService() = default;
    // Throws ServiceException when the file cannot be handed over.
    virtual Result share(const QByteArray& bytes, const QString& mediaType, const QString& fileName,
                         const QString& message) = 0;
};
