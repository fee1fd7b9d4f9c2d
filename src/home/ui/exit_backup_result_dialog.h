#pragma once

#include <QDialog>
#include <functional>

// What became of the backup made on the way out: saved (with its file) or
// failed (with the reason), and the one button that ends the program.
class ExitBackupResultDialog : public QDialog {
    Q_OBJECT
public:
    // `text` is the backup file when `ok`, else the failure.
    ExitBackupResultDialog(bool ok, const QString& text, QWidget* parent);
    // Opens the result over `parent` without blocking; `closed` runs however
    // it is closed, and the dialog removes itself.
    static void showResult(QWidget* parent, bool ok, const QString& text, std::function<void()> closed);
};
