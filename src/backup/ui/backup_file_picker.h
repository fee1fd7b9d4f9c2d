#pragma once

#include <QString>
#include <optional>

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
    virtual ~BackupFilePicker() = default;
    // The chosen path; none when cancelled.
    virtual std::optional<QString> saveFile(QWidget* parent, const Request& request) = 0;
    virtual std::optional<QString> openFile(QWidget* parent, const Request& request) = 0;
};
