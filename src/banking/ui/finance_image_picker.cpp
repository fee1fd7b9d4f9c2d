/*
 * Opens a file dialog for one existing file and passes its path to the callback.
 */
#include "banking/ui/finance_image_picker.h"

#include "ui_kit/window_modal.h"

#include <QFileDialog>

namespace FinanceImagePicker {

QString chequeFilter() { return QStringLiteral("Images (*.jpg *.jpeg *.png *.gif *.webp *.bmp)"); }

void pick(QWidget* parent, std::function<void(const QString& file)> picked, const QString& filter) {
    auto* picker = new QFileDialog(parent, QString(), QString(), filter);
    picker->setObjectName(QStringLiteral("financeImagePicker"));
    picker->setFileMode(QFileDialog::ExistingFile);
    picker->setAcceptMode(QFileDialog::AcceptOpen);
    // The callback moves into the closure because pick returns before the user answers.
    WindowModal::ask(picker, [picker, picked = std::move(picked)] {
        const QStringList files = picker->selectedFiles();
        // Calling an empty std::function would throw, hence the last test.
        if (!files.isEmpty() && !files.front().isEmpty() && picked) {
            picked(files.front());
        }
    });
}

} // namespace FinanceImagePicker
