#pragma once

#include "backup/google_drive_backup_file.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QListWidget;

// The list of backups found in the cloud-drive folder: a tap on a file
// closes the dialog with its path. "Browse Drive folder…" asks `browse` for a
// path; none keeps the list open, a path closes the dialog with it.
class GoogleDriveBackupPickDialog : public QDialog {
    Q_OBJECT
public:
    // `browse` asks for a path and hands it to its argument, or never
    // calls it (nothing chosen, or a path refused); it may answer later.
    using Browse = std::function<void(std::function<void(const QString& path)> chosen)>;
    GoogleDriveBackupPickDialog(const QList<GoogleDriveBackupFile>& files, Browse browse, QWidget* parent = nullptr);

    std::optional<QString> chosenPath() const { return _chosen; }
    QListWidget* list() const { return _list; }

    static constexpr int kWidth = 460;
    static constexpr int kListHeight = 320;

private:
    void choose(const QString& path);

    Browse _browse;
    std::optional<QString> _chosen;
    QListWidget* _list = nullptr;
};
