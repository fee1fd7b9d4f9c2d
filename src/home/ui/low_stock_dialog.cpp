/*
 * Lists product rows under a title that carries the threshold, and lets the user either close or
 * go on to the inventory. The constructor builds everything from the rows it is given and does no
 * filtering of its own, so the caller must pass rows that already match the threshold. The user's
 * choice travels as the dialog result: accept means open the inventory, reject means just close.
 * The static entry point pairs a new dialog with the callback for the accepted case.
 */
#include "home/ui/low_stock_dialog.h"
#include "ui_kit/window_modal.h"

#include "home/home_money_format.h"
#include "home/ui/home_icons.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/shell_fonts.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

LowStockDialog::LowStockDialog(const std::vector<LowStockRow>& rows, double threshold, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("lowStockDialog"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    const QString title = AppLocalizations::lowStockDialogTitle(HomeMoneyFormat::number(threshold, 2));
    setWindowTitle(title);
    auto* outer = new QVBoxLayout(this);
    auto* t = new QLabel(title, this);
    ShellFonts::apply(t, 1.2, true);
    outer->addWidget(t);
    auto* scroll = new QScrollArea(this);
    // The content follows the width of the scroll area but does not shrink below its own minimum
    // of 540; in a narrower view it scrolls sideways instead.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    content->setMinimumWidth(540);
    auto* col = new QVBoxLayout(content);
    const QColor primary = AppTheme::instance().seedColor();
    if (rows.empty()) {
        col->addWidget(new QLabel(AppLocalizations::lowStockNone(), content));
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // The rule goes before each row but the first, so three rows get two rules and none trails
        // the list.
        if (i > 0) {
            auto* rule = new QFrame(content);
            rule->setFrameShape(QFrame::HLine);
            col->addWidget(rule);
        }
        auto* w = new QWidget(content);
        auto* l = new QHBoxLayout(w);
        auto* icon = new QLabel(w);
        icon->setPixmap(HomeIcons::pixmap(QStringLiteral("box"), primary, 20));
        l->addWidget(icon);
        auto* name = new QLabel(rows[i].name, w);
        ShellFonts::apply(name, 1.0, true);
        l->addWidget(name, 1);
        l->addWidget(new QLabel(AppLocalizations::qtyAvailableLabel(HomeMoneyFormat::number(rows[i].stockQty, 2)), w));
        col->addWidget(w);
    }
    col->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(AppLocalizations::close(), QDialogButtonBox::RejectRole);
    // With no rows there is nothing to look up in the inventory, so only Close is offered and the
    // dialog can then end only through reject().
    if (!rows.empty()) {
        auto* open = buttons->addButton(AppLocalizations::openInventory(), QDialogButtonBox::AcceptRole);
        open->setObjectName(QStringLiteral("lowStockOpenInventory"));
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
    DialogFit::fit(this, QSize(600, 520));
}

// The rows are read while the dialog is constructed and not kept by reference, so the caller's
// vector need not outlive this call.
void LowStockDialog::run(QWidget* parent, const std::vector<LowStockRow>& rows, double threshold,
                         std::function<void()> toInventory) {
    WindowModal::ask(new LowStockDialog(rows, threshold, parent), std::move(toInventory));
}
