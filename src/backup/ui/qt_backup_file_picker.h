#pragma once

#include "backup/ui/backup_file_picker.h"

// The backup dialogs through QFileDialog.
class QtBackupFilePicker : public BackupFilePicker {
public:
    // Over the parent's window, without a loop of their own.
    void saveFile(QWidget* parent, const Request& request, Picked picked) override;
    void openFile(QWidget* parent, const Request& request, Picked picked) override;
    static QtBackupFilePicker& instance();
};
