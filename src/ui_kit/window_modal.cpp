/*
 * Both entry points return as soon as the dialog is up, and ask() is just a filter on the result
 * in front of open().
 */
#include "ui_kit/window_modal.h"

#include <utility>

namespace WindowModal {

QDialog* open(QDialog* dialog, std::function<void(int result)> finished) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    if (finished) {
        // The dialog is also the connection's context, so the handler goes when the dialog does.
        QObject::connect(dialog, &QDialog::finished, dialog,
                         [finished = std::move(finished)](int result) { finished(result); });
    }
    dialog->open();
    return dialog;
}

QDialog* ask(QDialog* dialog, std::function<void()> accepted) {
    return open(dialog, [accepted = std::move(accepted)](int result) {
        if (result == QDialog::Accepted && accepted) {
            accepted();
        }
    });
}

} // namespace WindowModal
