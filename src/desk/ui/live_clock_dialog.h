#pragma once

#include <QDateTime>
#include <QDialog>
#include <functional>

class AnalogClockWidget;
class QLabel;
class QTimer;

// The live clock: the analog face with the digital time on it, the full
// date, and chips for the date, the week of the year and the day of the
// year; it refreshes once a second while open.
class LiveClockDialog : public QDialog {
    Q_OBJECT
public:
    explicit LiveClockDialog(QWidget* parent = nullptr, std::function<QDateTime()> clock = {});
    static void showLiveClockDialog(QWidget* parent);

    QString digitalText() const;
    QString fullDateText() const;
    QString weekText() const;
    QString dayText() const;
    QString dateChipText() const;
    bool ticking() const;
    // The full date in the interface language, Western digits.
    static QString fullDate(const QDate& date, bool arabic);

private:
    void refresh();

    std::function<QDateTime()> _clock;
    QTimer* _timer = nullptr;
    AnalogClockWidget* _face = nullptr;
    QLabel* _digital = nullptr;
    QLabel* _date = nullptr;
    QLabel* _dateChip = nullptr;
    QLabel* _weekChip = nullptr;
    QLabel* _dayChip = nullptr;
};
