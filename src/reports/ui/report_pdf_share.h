#pragma once

#include "printing/pdf_share_service.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The share button of a report screen: its PDF is saved through the save
// dialog first (the exports folder when the chosen place fails), then that
// file is handed to the share sheet with the report's title as the message.
// A cancelled dialog says "Save location selection was cancelled." and
// shares nothing; a failure says why; a share says where the file went.
class ReportPdfShare {
public:
    // Hands a saved file on (the desktop share by default).
    using ShareFile =
        std::function<PdfShareService::Result(QWidget* parent, const QString& path, const QString& message)>;
    static ShareFile& shareFile();
    // Where the outcome is told (the parent's snack bar by default).
    using Notice = std::function<void(QWidget* parent, const QString& text)>;
    static Notice& notice();

    // The save dialog, then the saved file to the share sheet; returns at
    // once. A cancel or a failure is told.
    static void saveAndShare(QWidget* parent, const QByteArray& pdf, const QString& title);
};
