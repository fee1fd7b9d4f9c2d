#include "backup/ui/qt_backup_file_picker.h"

#include <QDir>
#include <QFileDialog>

namespace {
std::optional<QString> chosen(const QString& path) {
    if (path.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return path;
}
} // namespace

QtBackupFilePicker& QtBackupFilePicker::instance() {
    static QtBackupFilePicker picker;
    return picker;
}

std::optional<QString> QtBackupFilePicker::saveFile(QWidget* parent, const Request& request) {
    QString start = request.suggestedName;
    if (!request.initialDirectory.isEmpty()) {
        start = QDir(request.initialDirectory).filePath(request.suggestedName);
    }
    return chosen(QFileDialog::getSaveFileName(parent, request.title, start, request.filter));
}

std::optional<QString> QtBackupFilePicker::openFile(QWidget* parent, const Request& request) {
    return chosen(QFileDialog::getOpenFileName(parent, request.title, request.initialDirectory, request.filter));
}
