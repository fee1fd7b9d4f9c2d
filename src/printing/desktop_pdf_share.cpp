/*
 * Saves the bytes into the exports folder, then copies the message to the clipboard and opens that
 * folder. The write comes first, so a failed save throws before the clipboard or the file manager
 * is touched.
 */
#include "printing/desktop_pdf_share.h"

#include "foundation/service_exception.h"
#include "foundation/whole_file_save.h"
#include "platform/app_data_paths.h"
#include "platform/url_opener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

DesktopPdfShare::DesktopPdfShare(UrlOpener& opener) : _opener(opener) {}

PdfShareService::Result DesktopPdfShare::share(const QByteArray& bytes, const QString& mediaType,
                                               const QString& fileName, const QString& message) {
    Q_UNUSED(mediaType);
    const QString folder = AppDataPaths::appExportsDirectoryPath();
    QDir().mkpath(folder);
    // Only the last path component is kept: "a/b.pdf" is stored as "b.pdf", and "a/" comes out
    // empty and takes the fallback name.
    QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty()) {
        name = QStringLiteral("document.pdf");
    }
    const QString path = QDir(folder).filePath(name);
    if (const auto failed = WholeFileSave::write(path, bytes)) {
        throw ServiceException(*failed + QStringLiteral(": ") + path);
    }
    // The clipboard belongs to QGuiApplication; without one the message is skipped and the share
    // goes on.
    if (!message.isEmpty() && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::clipboard()->setText(message);
    }
    Result result;
    result.savedPath = path;
    result.opened = _opener.openUrl(QUrl::fromLocalFile(folder));
    return result;
}

PdfShareService::Result DesktopPdfShare::shareInvoicePdfToSocial(const QByteArray& bytes, const QString& fileName,
                                                                 const QString& message) {
    return share(bytes, QStringLiteral("application/pdf"), fileName, message);
}
