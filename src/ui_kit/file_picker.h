#pragma once

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

// The system's file and folder pickers, opened over the parent's window
// without a loop of their own: the call returns at once and `picked` gets
// the chosen path once the picker has closed; `cancelled`, when given, runs
// after a cancel. A picker dropped with its parent calls neither.
namespace FilePicker {

// A file to write: the title, the suggested name or path and one filter
// such as "PDF (*.pdf)".
QFileDialog* save(QWidget* parent, const QString& title, const QString& suggested, const QString& filter,
                  std::function<void(const QString& path)> picked, std::function<void()> cancelled = {});
// An existing file to read, starting in `folder`.
QFileDialog* open(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                  std::function<void(const QString& path)> picked);
// An existing folder, starting in `folder`.
QFileDialog* folder(QWidget* parent, const QString& title, const QString& folder,
                    std::function<void(const QString& path)> picked);

} // namespace FilePicker
