#pragma once

#include <QDateTime>
#include <QWidget>

class QToolButton;

// The footer of desk tools under the store name (wide windows only): the
// calendar with today's date, and, when the preference shows them, the live
// clock, the currency converter, the calculator and the quick notepad; last
// the backup. A centred row that wraps.
class HomeDeskToolsFooter : public QWidget {
    Q_OBJECT
public:
    explicit HomeDeskToolsFooter(QWidget* parent = nullptr);

    void setShowAfterCalendar(bool show);
    void setNow(const QDateTime& now);
    // The keys of the buttons shown, in order.
    QStringList shownKeys() const;

Q_SIGNALS:
    // "calendar", "clock", "converter", "calculator", "notes" or "backup".
    void toolChosen(const QString& key);

private:
    void retranslate();
    QToolButton* add(const QString& key, const QString& icon);

    QList<QToolButton*> _buttons;
    QDateTime _now;
    bool _afterCalendar = true;
};
