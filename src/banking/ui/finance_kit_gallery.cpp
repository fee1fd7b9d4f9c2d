/*
 * Builds one page that shows the finance widgets with made-up figures inside a FinanceHubPage. All
 * the work happens in the constructor: a scrolling column gets a total, a KPI grid and two columns
 * of samples, and then goes to the hub page as its body through the options. The callbacks passed
 * along do nothing, so the page is only for looking at. Colours are read during construction and
 * do not follow a later theme change.
 */
#include "banking/ui/finance_kit_gallery.h"

#include "banking/finance_money_format.h"
#include "banking/ui/finance_account_card.h"
#include "banking/ui/finance_active_switch.h"
#include "banking/ui/finance_empty_state.h"
#include "banking/ui/finance_filter_chip.h"
#include "banking/ui/finance_hero_total.h"
#include "banking/ui/finance_hub_page.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_kpi_card.h"
#include "banking/ui/finance_kpi_grid.h"
#include "banking/ui/finance_logo_picker.h"
#include "banking/ui/finance_movement_row_view.h"
#include "banking/ui/finance_section_title.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_flow_layout.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Fills just the fields that both sample rows need; the optional ones keep their defaults until
// the caller sets them. The fixed times keep the page the same from one run to the next.
FinanceMovementRow sampleRow(const QString& type, double amount, const QString& reason) {
    FinanceMovementRow r;
    r.movementType = type;
    r.amount = amount;
    r.reason = reason;
    r.movementDate = QStringLiteral("2026-03-07T15:04:09.000");
    r.createdAt = QStringLiteral("2026-03-07T15:04:10.000");
    return r;
}
} // namespace

FinanceKitGallery::FinanceKitGallery(QWidget* parent) : QWidget(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("financeKitGallery"));
    // Child widgets that set no direction of their own take this one.
    setLayoutDirection(Qt::RightToLeft);
    const FinanceMoneyFormat money(QStringLiteral("SAR"), 2);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("galleryContent"));
    // The id selector keeps the background on this widget; without it the rule would reach the
    // cards and fields inside.
    content->setStyleSheet(QStringLiteral("#galleryContent { background: %1; }").arg(AppDesign::css(FinanceHubUi::pageBackground())));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(12);

    col->addWidget(new FinanceHeroTotal(L::finGalleryTotal(), money.format(125430.5), L::finGalleryTotalCaption()));
    // The cards are made without a parent, and the grid adopts them. Four cards stand in one row
    // from 980 pixels of grid width, as three and one from 640, and as two and two below that.
    col->addWidget(new FinanceKpiGrid({
        new FinanceKpiCard(L::finIncoming(), money.format(48200), FinanceHubUi::incomingColor(), FinanceHubUi::directionIcon(true)),
        new FinanceKpiCard(L::finOutgoing(), money.format(13950.75), FinanceHubUi::outgoingColor(), FinanceHubUi::directionIcon(false)),
        new FinanceKpiCard(L::finMovements(), QStringLiteral("128"), FinanceHubUi::kindAccent(FinanceAccountKind::Bank), QStringLiteral("receipt")),
        new FinanceKpiCard(L::finKindWallet(), money.format(2300), FinanceHubUi::kindAccent(FinanceAccountKind::Wallet), QStringLiteral("wallet")),
    }));

    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    // In a right-to-left page a horizontal layout starts at the right edge, so this column, added
    // first, stands on the right despite its name.
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    left->addWidget(new FinanceSectionTitle(L::finGalleryAccounts(), FinanceHubUi::focusBlue(), QStringLiteral("bank"),
                                            L::finGalleryAll(), [] {}));
    left->addWidget(new FinanceAccountCard(QStringLiteral("bank"), L::finGalleryBank(), QStringLiteral("SA03 8000 0000 6080 1016 7519"),
                                           money.format(98000), QPixmap(), [] {}));
    left->addWidget(new FinanceAccountCard(QStringLiteral("wallet"), L::finGalleryWallet(), QStringLiteral("0599 123 456"),
                                           money.format(2300), QPixmap(), [] {}));
    // The one negative balance among the samples, to show how the format and the card treat it.
    left->addWidget(new FinanceAccountCard(QStringLiteral("card"), L::finGalleryCard(), QStringLiteral("•••• 4242"),
                                           money.format(-450.25), QPixmap(), [] {}));
    auto* chips = new QWidget;
    auto* flow = new KitFlowLayout(8, Qt::AlignLeading, chips);
    // Zero margins keep the chips in line with the cards above and the fields below.
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(new FinanceFilterChip(L::finGalleryAllFilter(), true, FinanceHubUi::focusBlue(), [] {}));
    flow->addWidget(new FinanceFilterChip(L::finIncoming(), false, FinanceHubUi::incomingColor(), [] {}));
    flow->addWidget(new FinanceFilterChip(L::finOutgoing(), false, FinanceHubUi::outgoingColor(), [] {}));
    left->addWidget(chips);
    auto* field = new QLineEdit;
    FinanceHubUi::fieldDecoration(field, L::finGalleryName(), QStringLiteral("bank"));
    left->addWidget(field);
    // Placed under the labelled field so the two boxes can be compared: this one has 5 pixels of
    // padding above and below instead of 9, and gets its magnifier from the default argument.
    auto* search = new QLineEdit;
    FinanceHubUi::searchDecoration(search, L::finStmtSearch());
    left->addWidget(search);
    left->addWidget(new FinanceLogoPicker(false, QPixmap(), L::finGalleryLogo(), [] {}));
    left->addWidget(new FinanceActiveSwitch(true, {}));
    // Takes up the spare height when the other column is taller, so the widgets stay together at
    // the top.
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    right->addWidget(new FinanceSectionTitle(L::finGalleryTabMoves(), FinanceHubUi::incomingColor(), QStringLiteral("receipt")));
    // For this row prettyMeta gives the sale word, the customer and "TRX-0100": no drawer is set,
    // so the partner is used, and the number is short enough to count as readable.
    FinanceMovementRow sale = sampleRow(QStringLiteral("in"), 150, L::finGallerySaleReason());
    sale.referenceType = QStringLiteral("sale");
    sale.referenceNumber = QStringLiteral("TRX-0100");
    sale.partnerName = L::finGalleryCustomer();
    sale.feeAmount = 2.5;
    sale.balanceAfter = 2450;
    right->addWidget(new FinanceMovementRowView(sale, money, L::finGalleryCard()));
    // The opposite case: money going out, an empty reason, and a drawer in place of a partner. The
    // cheque and reference numbers are equal on purpose, as prettyMeta then shows the number once.
    FinanceMovementRow cheque = sampleRow(QStringLiteral("out"), 1200, QString());
    cheque.referenceType = QStringLiteral("cheque");
    cheque.chequeNumber = QStringLiteral("A-0099");
    cheque.referenceNumber = QStringLiteral("A-0099");
    cheque.drawerName = L::finGalleryDrawer();
    right->addWidget(new FinanceMovementRowView(cheque, money, L::finGalleryBank()));
    right->addWidget(new FinanceEmptyState(QStringLiteral("wallet"), L::finGalleryEmptyTitle(), L::finGalleryEmptyMessage(),
                                           FinanceHubUi::kindAccent(FinanceAccountKind::Wallet), L::finGalleryAdd(), [] {}));
    right->addStretch(1);
    // Equal stretch factors share the spare width evenly between the two columns.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    col->addLayout(columns);
    col->addStretch(1);
    scroll->setWidget(content);

    FinanceHubPage::Options o;
    o.title = L::finGalleryTitle();
    o.subtitle = L::finGallerySubtitle();
    const QColor bank = FinanceHubUi::kindAccent(FinanceAccountKind::Bank);
    // The tabs have no action of their own and onSelect is left unset, since there is a single
    // body and nothing to switch to.
    o.tabs = {
        {L::finGalleryTabAccounts(), QStringLiteral("bank"), bank, {}},
        {L::finKindBank(), QStringLiteral("bank"), bank, {}},
        {L::finKindWallet(), QStringLiteral("wallet"), FinanceHubUi::kindAccent(FinanceAccountKind::Wallet), {}},
        {L::finKindCard(), QStringLiteral("credit_card"), FinanceHubUi::kindAccent(FinanceAccountKind::Card), {}},
        {L::finGalleryTabCheques(), QStringLiteral("content_copy"), FinanceHubUi::headerBlue(), {}},
        {L::finGalleryTabMoves(), QStringLiteral("receipt"), FinanceHubUi::incomingColor(), {}},
        {L::finGalleryTabReports(), QStringLiteral("picture_as_pdf"), FinanceHubUi::outgoingColor(), {}},
    };
    o.selectedIndex = 0;
    o.extraTabs = {{L::finGalleryTabExtra(), QStringLiteral("add"), FinanceHubUi::focusBlue(), [] {}}};
    // Positions count from 0, so 5 is the movements tab. The extra tile comes right after it, and
    // the reports tile moves to the eighth place in the strip. An index out of range would put the
    // extra tile after the reports.
    o.extraTabsAfter = 5;
    o.body = scroll;
    // An empty lambda still makes a set std::function, so the back button appears; leaving onBack
    // unset would hide it.
    o.onBack = [] {};
    o.onRefresh = [] {};
    auto* fab = new QPushButton(L::finGalleryAdd());
    fab->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 24px; padding: 10px 20px; font-weight: bold; }")
                           .arg(AppDesign::css(FinanceHubUi::focusBlue()))
                           .arg(AppDesign::css(colors.onAccent)));
    o.floatingButton = fab;
    // The options must be complete here: they are handed over in the constructor, and later
    // changes to this local copy would not reach the page.
    _page = new FinanceHubPage(o, this);
    auto* root = new QVBoxLayout(this);
    // Without margins the header of the hub reaches the edges of the widget.
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(_page);
}
