#pragma once

#include <QObject>
#include <QString>
#include <QList>
#include <QMetaType>
#include <utility>

// The part of the books or the settings a saved change touched.
enum class ChangeArea {
    Catalog,
    Inventory,
    Identity,
    Banking,
    Invoices,
    Returns,
    Cash,
    Partners,
    // The store settings file was written.
    Settings,
    // A restore or a data reset: everything.
    AllData,
};
Q_DECLARE_METATYPE(ChangeArea)

// How a saved change reaches the screens that show it: an area service calls
// notify() with its area after the change has committed, and every listener
// that shows that area's data hears changed() and reloads. Notices are
// delivered at once, on the thread that saved the change.
class ChangeNotices : public QObject {
    Q_OBJECT
public:
    static constexpr ChangeArea catalog() { return ChangeArea::Catalog; }
    static constexpr ChangeArea inventory() { return ChangeArea::Inventory; }
    static constexpr ChangeArea identity() { return ChangeArea::Identity; }
    static constexpr ChangeArea banking() { return ChangeArea::Banking; }
    static constexpr ChangeArea invoices() { return ChangeArea::Invoices; }
    static constexpr ChangeArea returns() { return ChangeArea::Returns; }
    static constexpr ChangeArea cash() { return ChangeArea::Cash; }
    static constexpr ChangeArea partners() { return ChangeArea::Partners; }
    static constexpr ChangeArea settings() { return ChangeArea::Settings; }
    static constexpr ChangeArea allData() { return ChangeArea::AllData; }

    // While a hold is open (a long write committing many changes in one
    // transaction) notices are kept, each area once; closing the last hold
    // delivers them after that commit, or drops them when it rolled back.
    void notify(ChangeArea area) {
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
        const QList<ChangeArea> areas = std::exchange(_held, {});
        if (deliver) {
            for (const ChangeArea area : areas) {
                emit changed(area);
            }
        }
    }

signals:
    void changed(ChangeArea area);

private:
    int _holds = 0;
    QList<ChangeArea> _held;
};
