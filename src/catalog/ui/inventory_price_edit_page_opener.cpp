/*
 * Opens the bulk price editor as a modal dialog, or shows an error notice and stops when the user
 * may not edit prices. It sizes the window from its surroundings, stacks a coloured title band
 * above the editing page and hands the result to WindowModal. Closing runs in a loop: the header
 * button asks the page to close, and the page's callback accepts the dialog.
 */
#include "catalog/ui/inventory_price_edit_page.h"

#include "catalog/ui/price_edit_labels.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

void showInventoryPriceEditDialog(AccountingService& service, QWidget* parent, bool hardwareScannerEnabled) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    if (!service.context().permissions().canEditProductPrices()) {
        SnackBar::show(parent, L::invNoPricePerm(), SnackBar::Kind::Error);
        return;
    }
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("inventoryPriceEditDialog"));
    dialog->setWindowTitle(L::invBulkPricesTitle());
    dialog->setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    // Last resort, used when there is neither a parent window nor a primary screen to measure.
    QSize area(1280, 800);
    if (parent && parent->window()) {
        area = parent->window()->size();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableSize();
    }
    // Takes 94% of the width and 92% of the height, held within 360 to 1180 and 480 to 820. The
    // 1280 x 800 fallback gives 1203, cut to 1180, by 736.
    dialog->resize(std::min(1180, std::max(360, area.width() * 94 / 100)),
                  std::min(820, std::max(480, area.height() * 92 / 100)));

    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QFrame* header = DialogTitleBand::make(dialog, QStringLiteral("priceEditDialogHeader"), colors.catalogAccent);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 8, 8);
    auto* title = PriceEditLabels::bold(L::invBulkPricesTitle(), header);
    title->setObjectName(QStringLiteral("priceEditDialogTitle"));
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.15);
    title->setFont(tf);
    headerRow->addWidget(title, 1);
    auto* close = new QPushButton(header);
    close->setObjectName(QStringLiteral("priceEditDialogClose"));
    close->setIcon(KitIcons::icon(QStringLiteral("close"), colors.onAccent, 20));
    close->setToolTip(L::close());
    close->setFlat(true);
    headerRow->addWidget(close);
    outer->addWidget(header);

    // The dialog is the page's parent and outlives it, so the captured pointer stays usable.
    auto* page = new InventoryPriceEditPage(service, [dialog]() { dialog->accept(); }, hardwareScannerEnabled, dialog);
    // Calls the page instead of accepting the dialog directly, so this button takes the page's own
    // closing path.
    QObject::connect(close, &QPushButton::clicked, page, [page]() { page->closePage(); });
    outer->addWidget(page, 1);
    WindowModal::open(dialog);
}
