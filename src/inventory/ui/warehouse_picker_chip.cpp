/*
 * Shows the current warehouse as an icon and a name in a row and lets a click choose another. A
 * left click leads to _pick, which opens a sheet of tiles; the clicked tile finishes the dialog
 * with its warehouse id, and that id travels back through the callbacks to _onSelected. The chip
 * keeps its own id and text as built, so showing the new choice takes a new chip. The sheet and
 * its tile styles are static and work without a chip.
 */
#include "inventory/ui/warehouse_picker_chip.h"
#include "l10n/built_in_name_text.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/vibrant_picker_shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

using L = AppLocalizations;

WarehousePickerChip::WarehousePickerChip(std::vector<WarehouseRow> warehouses, QString selectedId,
                                         std::function<void(const QString&)> onSelected, QString label,
                                         QWidget* parent)
    : QFrame(parent), _warehouses(std::move(warehouses)), _selectedId(std::move(selectedId)),
      _onSelected(std::move(onSelected)), _label(label.isEmpty() ? L::invModuleWarehouseChip() : std::move(label)) {
    // The style sheet selects by this name, which keeps the border and background off the child
    // labels.
    setObjectName(QStringLiteral("warehousePickerChip"));
    const AppStyleColors& c = AppTheme::instance().colors();
    setStyleSheet(QStringLiteral("#warehousePickerChip { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.chipLine))
                      .arg(AppDesign::borderRadiusControl));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    auto* icon = new QLabel(this);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("warehouse"), AppTheme::instance().seedColor(), 18, 2.0));
    row->addWidget(icon);
    // Reads the members, since the parameters were moved from in the initialiser list.
    _text = new QLabel(selectedLabel(_warehouses, _selectedId, _label), this);
    // A name holding markup, such as <b>A</b>, is shown as typed instead of being rendered.
    _text->setTextFormat(Qt::PlainText);
    row->addWidget(_text);
    setCursor(Qt::PointingHandCursor);
    setVisible(shouldShow(_warehouses));
}

QString WarehousePickerChip::selectedLabel(const std::vector<WarehouseRow>& warehouses, const QString& selectedId,
                                           const QString& fallback) {
    for (const WarehouseRow& w : warehouses) {
        if (w.id == selectedId) {
            const QString name = BuiltInNameText::display(w.name.trimmed());
            return name.isEmpty() ? fallback : name;
        }
    }
    return fallback;
}

QString WarehousePickerChip::shownLabel() const { return _text->text(); }

// Qt keeps sending the mouse to the pressed widget after the pointer has left it, so the position
// is tested: dragging off the chip before letting go picks nothing.
void WarehousePickerChip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        _pick();
    }
    QFrame::mouseReleaseEvent(event);
}

void WarehousePickerChip::_pick() {
    if (!shouldShow(_warehouses)) {
        return;
    }
    // The sheet answers after this method has returned, and the chip may be gone by then; the
    // pointer is null in that case.
    QPointer<WarehousePickerChip> self(this);
    showWarehouseSelectionSheet(
        this, _selectedId, _warehouses,
        [self](const QString& chosen) {
            // With w1 selected, choosing w1 again does nothing, while w2 calls _onSelected with
            // w2.
            if (self && !chosen.isEmpty() && chosen != self->_selectedId && self->_onSelected) {
                self->_onSelected(chosen);
            }
        },
        _label);
}

// Position 7 gives 7 % 5 = 2, the orange receipt style. The default takes remainder 4.
VibrantPalette WarehousePickerChip::tileStyle(int position) {
    const AppStyleColors& c = AppTheme::instance().colors();
    switch (position % 5) {
    case 0:
        return {c.blue100, c.blue900, c.blue500, QStringLiteral("warehouse")};
    case 1:
        return {c.green100, c.green800, c.green500, QStringLiteral("store")};
    case 2:
        return {c.orange100, c.orange600, c.orange600, QStringLiteral("receipt")};
    case 3:
        return {c.violet100, c.violet700, c.violet700, QStringLiteral("truck")};
    default:
        return {c.teal100, c.teal700, c.teal700, QStringLiteral("desktop")};
    }
}

void WarehousePickerChip::showWarehouseSelectionSheet(QWidget* context, const QString& selectedId,
                                                      const std::vector<WarehouseRow>& warehouses,
                                                      std::function<void(const QString&)> chosen,
                                                      const QString& label) {
    const QString heading = label.isEmpty() ? L::invModuleWarehouseChip() : label;
    // Captures the arguments and the heading by reference, so it must run before this function
    // returns.
    const auto build = [&](VibrantPickerDialog& dialog) -> QWidget* {
        const AppStyleColors& c = AppTheme::instance().colors();
        auto* content = new QWidget;
        auto* tiles = new QVBoxLayout(content);
        tiles->setContentsMargins(16, 16, 16, 16);
        tiles->setSpacing(10);
        int position = 0;
        for (const WarehouseRow& w : warehouses) {
            const QString id = w.id;
            const QString name = w.name.isEmpty() ? QStringLiteral("-") : BuiltInNameText::display(w.name);
            // The click comes after the loop has ended, so the handler owns a copy of the id; the
            // dialog is held by reference and must outlive its tiles.
            auto* tile = new VibrantOptionTile(tileStyle(position++), name, w.code.trimmed(), w.id == selectedId,
                                               [&dialog, id] { dialog.finish(id); });
            tile->setProperty("warehouseId", id);
            tiles->addWidget(tile);
        }
        const double windowHeight = LayoutBreakpoints::windowSizeOf(context).height();
        dialog.setObjectName(QStringLiteral("warehouseSelectionSheet"));
        return new VibrantPickerShell(heading, L::invWarehousePickSubtitle(), c.emerald600, QStringLiteral("warehouse"),
                                      content, 0.72, dialog.compact(), windowHeight);
    };
    // The callback is moved into the handler because the answer arrives after this call. An
    // invalid answer turns into an empty string, which _pick ignores.
    showVibrantPickerThen(context, build, [chosen = std::move(chosen)](const QVariant& answer) {
        if (chosen) {
            chosen(answer.toString());
        }
    });
}
