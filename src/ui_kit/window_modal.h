#pragma once

#include <QDialog>

#include <functional>

// Opens a dialog over its parent's window without a loop of its own: the
// caller returns at once, the dialog deletes itself once it is closed, and
// `finished` gets its result (QDialog::Accepted or Rejected) after it has
// closed. A dialog that is dropped before it closes (its parent went first)
// never calls `finished`, so the handler may use what the dialog's parent
// owns without checking that it still lives.
namespace WindowModal {

QDialog* open(QDialog* dialog, std::function<void(int result)> finished = {});

// The same for a question: `accepted` runs only when the dialog was accepted.
QDialog* ask(QDialog* dialog, std::function<void()> accepted);

} // namespace WindowModal
