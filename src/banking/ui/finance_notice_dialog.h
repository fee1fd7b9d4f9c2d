#pragma once

#include <QDialog>
#include <QString>

// A short notice of the finance screens: information ("تنبيه", blue),
// success ("تم", green) or error ("تعذر الإجراء", red), with one button.
class FinanceNoticeDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Info, Success, Error };
    FinanceNoticeDialog(const QString& message, Kind kind, QWidget* parent = nullptr);

    static void show(QWidget* parent, const QString& message, Kind kind = Kind::Info);
};
