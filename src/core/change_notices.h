#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <utility>

// How a saved change reaches the screens that show it: an area service calls
// notify() with its area's name after the change has committed, and every
// screen that shows that area's data (the home figures, an open list) listens
// to changed() and reloads. Notices are delivered at once, on the thread that
// saved the change.
class ChangeNotices : public QObject {
    Q_OBJECT
public:
    static QString catalog() { return QStringLiteral("catalog"); }
    static QString inventory() { return QStringLiteral("inventory"); }
    static QString identity() { return QStringLiteral("identity"); }
    static QString banking() { return QStringLiteral("banking"); }
    static QString invoices() { return QStringLiteral("invoices"); }
    static QString returns() { return QStringLiteral("returns"); }
    // The store settings file was written.
    static QString settings() { return QStringLiteral("settings"); }
    static QString allData() { return QStringLiteral("all"); }

    // While a hold is open (a long write committing many changes in one
    // transaction) notices are kept, each area once; closing the last hold
    // delivers them after that commit, or drops them when it rolled back.
    void notify(const QString& area) {
        if (_holds > 0) {
            if (!_held.contains(area)) {
                _held << area;
            }
            return;
        }
        emit changed(area);
    }
    void hold() { ++_holds; }
    void release(bool deliver) {
        if (_holds == 0 || --_holds > 0) {
            return;
        }
        const QStringList areas = std::exchange(_held, {});
        if (deliver) {
            for (const QString& area : areas) {
                emit changed(area);
            }
        }
    }

signals:
    void changed(const QString& area);

private:
    int _holds = 0;
    QStringList _held;
};
