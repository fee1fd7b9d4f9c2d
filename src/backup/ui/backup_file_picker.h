#pragma once

#include <QString>
#include <functional>

class QWidget;

// The system's save and open dialogs as the backup flows use them. The
// program uses QtBackupFilePicker; tests answer the requests themselves.
class BackupFilePicker {
public:
    struct Request {
        QString title;
        // Empty: the dialog's own default folder.
        QString initialDirectory;
        // Save dialog only: the suggested file name.
        QString suggestedName;
        // Qt filter list, e.g. "Backup (*.json *.zip);;All files (*)".
        QString filter;
    };
    // Gets the chosen path; never called when the dialog was cancelled.
    using Picked = std::function<void(const QString& path)>;
    virtual ~BackupFilePicker() = default;
    // Each opens its dialog and may answer after it returned.
    virtual void saveFile(QWidget* parent, const Request& request, Picked picked) = 0;
    virtual void openFile(QWidget* parent, const Request& request, Picked picked) = 0;
};
