#pragma once

#include "inventory/warehouse_row.h"
#include "ui_kit/vibrant_palette.h"

#include <QFrame>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLabel;

// A chip that shows the current warehouse and lets the user switch it in
// the warehouse selection sheet; it takes no room with one warehouse or
// none.
class WarehousePickerChip : public QFrame {
    Q_OBJECT
public:
    WarehousePickerChip(std::vector<WarehouseRow> warehouses, QString selectedId,
                        std::function<void(const QString&)> onSelected, QString label = QString(),
                        QWidget* parent = nullptr);

    static bool shouldShow(const std::vector<WarehouseRow>& warehouses) { return warehouses.size() > 1; }
    // The trimmed name of the selected warehouse, or the label when none
    // matches or its name is blank.
    static QString selectedLabel(const std::vector<WarehouseRow>& warehouses, const QString& selectedId,
                                 const QString& fallback);
    QString shownLabel() const;

    // The sheet: one tile per warehouse in the given order, the selected one
    // marked. Opens over the context's window and returns at once; `chosen`
    // gets the chosen id (nothing runs when it is closed without a choice).
    // The default label is "المخزن".
    static void showWarehouseSelectionSheet(QWidget* context, const QString& selectedId,
                                            const std::vector<WarehouseRow>& warehouses,
                                            std::function<void(const QString&)> chosen,
                                            const QString& label = QString());
    // The colours and icon of the tile at that position (five styles in turn).
    static VibrantPalette tileStyle(int position);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void _pick();

    std::vector<WarehouseRow> _warehouses;
    QString _selectedId;
    std::function<void(const QString&)> _onSelected;
    QString _label;
    QLabel* _text = nullptr;
};
