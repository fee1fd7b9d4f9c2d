#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class QListWidget;

// Reorders the home tiles: a drag-to-reorder list of the given keys (the
// whole row is the handle), "Restore default", "Cancel" and "Apply order".
// Works on a copy of the order it is given.
class DashboardTilesReorderDialog : public QDialog {
    Q_OBJECT
public:
    struct Inputs {
        // The title shown for a tile key.
        std::function<QString(const QString&)> titleOf;
        // The queries tile is hidden on the home screen for this user.
        bool queriesHidden = false;
    };

    DashboardTilesReorderDialog(const QStringList& order, Inputs inputs, QWidget* parent);

    // Moves the key at position from to position to, where to counts the
    // rows before the move (a later place gives way by one).
    static QStringList moveKey(QStringList order, int from, int to);

    // The working order as the list shows it.
    QStringList currentOrder() const;
    void restoreDefault();
    QListWidget* list() const { return _list; }

    // Opens over the parent's window and returns at once; `applied` gets
    // the order applied (never when cancelled or dismissed).
    static void run(const QStringList& order, Inputs inputs, QWidget* parent,
                    std::function<void(const QStringList& order)> applied);

private:
    void fill(const QStringList& order);

    Inputs _inputs;
    QListWidget* _list = nullptr;
};
