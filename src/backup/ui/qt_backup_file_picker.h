#pragma once

#include "backup/ui/backup_file_picker.h"

// The backup dialogs through QFileDialog.
class QtBackupFilePicker : public BackupFilePicker {
public:
    std::optional<QString> saveFile(QWidget* parent, const Request& request) override;
    std::optional<QString> openFile(QWidget* parent, const Request& request) override;
    static QtBackupFilePicker& instance();
};
