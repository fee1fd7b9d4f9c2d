/*
 * Builds the editor's modal pickers for the warehouse, the price list and the invoice date. The
 * first two turn their rows into options and share pickOption, which shows one tile per option and
 * passes the clicked tile's answer on as a string; the date picker is a plain dialog around a
 * calendar. The result comes back through the `picked` callback and not as a return value, so code
 * that depends on the choice belongs in that callback.
 */
#include "invoicing/ui/invoice_editor_pickers.h"
#include "l10n/built_in_name_text.h"
#include "ui_kit/interface_calendar.h"

#include "invoicing/invoice_editor_toolbar_model.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/vibrant_picker_shell.h"
#include "ui_kit/window_modal.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;
using Model = InvoiceEditorToolbarModel;

namespace {

VibrantPalette paletteFor(const QColor& accent, const QString& icon) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // A pale tint of the accent behind dark text of the same hue.
    return VibrantPalette{ModuleScreenChrome::mix(accent, colors.tintBase, 0.9),
                          ModuleScreenChrome::mix(accent, colors.shadeBase, 0.35), accent, icon};
}
}  // namespace

void InvoiceEditorPickers::pickOption(QWidget* context, const QString& name, const Picker& picker,
                                      const std::vector<Option>& options, std::function<void(const QString&)> picked) {
    // Captures the arguments by reference, so it has to run before pickOption returns. The answer
    // handler further down may run much later and therefore owns `picked` by move.
    const auto build = [&](VibrantPickerDialog& dialog) -> QWidget* {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(14, 14, 14, 14);
        column->setSpacing(8);
        const VibrantPalette palette = paletteFor(picker.accent, picker.icon);
        for (const Option& o : options) {
            // Copied for the click handler: the options are a local list of the calling picker and
            // are gone by the time a tile is clicked.
            const QString answer = o.answer;
            auto* tile = new VibrantOptionTile(palette, o.name.trimmed().isEmpty() ? QStringLiteral("-") : o.name,
                                               o.line, o.current, [&dialog, answer] { dialog.finish(answer); });
            // Puts the answer on the widget too, so a tile can be identified by its id and not by
            // its displayed name.
            tile->setProperty("pickerAnswer", answer);
            column->addWidget(tile);
        }
        // Takes up the spare height, so a short list stays at the top and its tiles are not spread
        // apart.
        column->addStretch(1);
        dialog.setObjectName(name);
        return new VibrantPickerShell(picker.title, picker.subtitle, picker.accent, picker.icon, content, 0.72,
                                      dialog.compact(), LayoutBreakpoints::windowSizeOf(context).height());
    };
    showVibrantPickerThen(context, build, [picked = std::move(picked)](const QVariant& answer) {
        if (picked) {
            picked(answer.toString());
        }
    });
}

void InvoiceEditorPickers::pickWarehouse(QWidget* context, const std::vector<WarehouseRow>& warehouses,
                                         const std::optional<QString>& selected,
                                         std::function<void(const QString&)> picked) {
    std::vector<Option> options;
    for (const WarehouseRow& w : warehouses) {
        // A tile is marked current only when a warehouse is selected and its id matches; with no
        // selection, or an id missing from the list, none is marked. The id is the answer, while
        // the display name is only shown.
        options.push_back({w.id, BuiltInNameText::display(w.name), w.code.trimmed(), selected && *selected == w.id});
    }
    return pickOption(context, QStringLiteral("editorWarehousePicker"),
                      {L::txEditorWarehouseWord(), L::txEditorWarehousePickerLine(),
                       AppTheme::instance().colors().warehousePickerAccent, QStringLiteral("warehouse")},
                      options, std::move(picked));
}

void InvoiceEditorPickers::pickPriceList(QWidget* context, const std::vector<PriceListRow>& lists,
                                         const std::optional<QString>& selected,
                                         std::function<void(const QString&)> picked) {
    // The base price stands first and is current when no list is selected. Its answer is the
    // kBasePriceChoice marker and not a list id, so `picked` has to tell the two apart. With two
    // lists and no selection there are three tiles, the first marked; with the second list
    // selected, the third is marked.
    std::vector<Option> options{
        {Model::kBasePriceChoice, L::txPriceListBaseOption(), L::txEditorPriceListBaseLine(), !selected}};
    for (const PriceListRow& p : lists) {
        options.push_back({p.id, p.name, QString(), selected && *selected == p.id});
    }
    return pickOption(context, QStringLiteral("editorPriceListPicker"),
                      {L::txPriceListLabel(), L::txEditorPriceListPickerLine(),
                       AppTheme::instance().colors().priceListPickerAccent, QStringLiteral("sell")},
                      options, std::move(picked));
}

void InvoiceEditorPickers::pickInvoiceDate(QWidget* context, const QDate& current,
                                           std::function<void(const QDate&)> picked) {
    auto* dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("editorDatePicker"));
    dialog->setWindowTitle(L::txEditorCompactDateTooltip());
    // Mirrors the button row as well: the stretch comes first and the save button last, so that
    // button ends up at the right edge in English and at the left edge otherwise.
    dialog->setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    auto* column = new QVBoxLayout(dialog);
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("editorDatePickerCalendar"));
    calendar->setMinimumDate(Model::firstPickableDate());
    calendar->setMaximumDate(Model::lastPickableDate());
    // Set after the range, so the calendar moves a date outside it to the nearer end. An invalid
    // date, such as a default QDate, opens on today.
    calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    calendar->setGridVisible(true);
    InterfaceCalendar::dress(calendar);
    column->addWidget(calendar);
    auto* actions = new QHBoxLayout;
    auto* ok = new QPushButton(L::save(), dialog);
    ok->setObjectName(QStringLiteral("editorDatePickerOk"));
    UiStyleTokens::applyPrimaryButtonStyle(ok);
    auto* cancel = new QPushButton(L::cancel(), dialog);
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    // Push buttons in a dialog are auto-default, so with the focus on Cancel the Enter key would
    // press it; without that, Enter goes to the save button.
    cancel->setAutoDefault(false);
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(ok);
    column->addLayout(actions);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // A double click or Enter on a day accepts the dialog at once, with the same result as
    // selecting the day and pressing the save button.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    // The day is read while the calendar still lives.
    WindowModal::ask(dialog, [calendar, picked = std::move(picked)] {
        if (picked) {
            picked(calendar->selectedDate());
        }
    });
}
