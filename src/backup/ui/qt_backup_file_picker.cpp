/*
 * Hands the backup flows' save and open requests to FilePicker and holds back blank answers, so a
 * flow's callback runs only with a real path.
 */
#include "backup/ui/qt_backup_file_picker.h"

#include "ui_kit/file_picker.h"

#include <QDir>

namespace {
// A blank answer reads as a cancel.
BackupFilePicker::Picked unlessBlank(BackupFilePicker::Picked picked) {
    return [picked = std::move(picked)](const QString& path) {
        // Only the test trims; the path itself is passed on unchanged.
        if (!path.trimmed().isEmpty()) {
            picked(path);
        }
    };
}
} // namespace

QtBackupFilePicker& QtBackupFilePicker::instance() {
    static QtBackupFilePicker picker;
    return picker;
}

void QtBackupFilePicker::saveFile(QWidget* parent, const Request& request, Picked picked) {
    QString start = request.suggestedName;
    if (!request.initialDirectory.isEmpty()) {
        // Folder "/data" and name "a.zip" give "/data/a.zip"; without a folder the bare name is
        // used.
        start = QDir(request.initialDirectory).filePath(request.suggestedName);
    }
    FilePicker::save(parent, request.title, start, request.filter, unlessBlank(std::move(picked)));
}

void QtBackupFilePicker::openFile(QWidget* parent, const Request& request, Picked picked) {
    FilePicker::open(parent, request.title, request.initialDirectory, request.filter, unlessBlank(std::move(picked)));
}
