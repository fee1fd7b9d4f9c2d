#pragma once

#include "printing/pdf_share_service.h"

class UrlOpener;

// Sharing on a desktop without a share sheet: the file goes to the exports
// folder of the application data (a file of the same name is replaced),
// the message text goes to the clipboard so it can be pasted beside the
// file, and the folder is opened in the file manager.
class DesktopPdfShare : public PdfShareService {
public:
    explicit DesktopPdfShare(UrlOpener& opener);
    Result share(const QByteArray& bytes, const QString& mediaType, const QString& fileName,
                 const QString& message) override;

    // shareInvoicePdfToSocial: the PDF with the type "application/pdf".
    Result shareInvoicePdfToSocial(const QByteArray& bytes, const QString& fileName, const QString& message);

private:
    UrlOpener& _opener;
};
