#pragma once

#include <QString>
#include <functional>

class QWidget;

// The image file picker of the finance forms (a cheque's picture, an
// account's logo): over the parent's window, returning at once. `picked`
// gets the chosen file once one was chosen; nothing runs on a cancel or
// once the parent is gone.
namespace FinanceImagePicker {

// Every picture kind a cheque may be photographed in.
QString chequeFilter();
void pick(QWidget* parent, std::function<void(const QString& file)> picked, const QString& filter = chequeFilter());

} // namespace FinanceImagePicker
