#pragma once

#include <QFrame>
#include <QStringList>
#include <functional>

class QLabel;
class QToolButton;

// One row of a voiding page: a bold title, the subtitle items one per
// line (aligned on the reading side, or on the right when asked), and at the end a delete icon in the theme's error colour that runs
// the row's void; disabled when the row has no identifier.
class VoidRowCard : public QFrame {
    Q_OBJECT
public:
    VoidRowCard(const QString& title, const QStringList& lines, bool canDelete, bool alignRight,
                std::function<void()> onDelete, QWidget* parent = nullptr);

    QString title() const;
    QStringList lines() const;
    QToolButton* deleteButton() const { return _delete; }

private:
    QLabel* _title = nullptr;
    QLabel* _lines = nullptr;
    QToolButton* _delete = nullptr;
};
