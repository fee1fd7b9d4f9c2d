#pragma once

#include <QObject>
#include <QString>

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

    void notify(const QString& area) { emit changed(area); }

signals:
    void changed(const QString& area);
};
