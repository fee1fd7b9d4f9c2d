/*
 * Builds the whole receivables view in the constructor from one set of rows: a header, a strip of
 * four summary chips and a scrolling list of cards. The chips take their sums from totalsOf and
 * the cards show the same rows, so the two agree. Nothing is refreshed later; after construction
 * the dialog reacts to its two header buttons, one calling openPdf and the other closing it.
 */
#include "partners/ui/customer_receivables_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

// Sums the three columns independently, so the total comes from the rows' own totals and is not
// recomputed from the other two. Rows of (100, 20, 120) and (50, 5, 55) give 150, 25 and 175; no
// rows give three zeros.
CustomerReceivablesDialog::Totals CustomerReceivablesDialog::totalsOf(const std::vector<ReceivablesSplitRow>& rows) {
    Totals t;
    for (const ReceivablesSplitRow& r : rows) {
        t.deferred += r.balanceDeferredInvoices;
        t.openingCash += r.balanceOpeningCash;
        t.total += r.balanceTotal;
    }
    return t;
}

// `format` must hold a function, because the chips call it even when there are no rows; calling an
// empty std::function throws. It is used during construction and not kept. `openPdf` may be empty.
CustomerReceivablesDialog::CustomerReceivablesDialog(std::vector<ReceivablesSplitRow> rows,
                                                     std::function<QString(double)> format,
                                                     std::function<void(QWidget*)> openPdf, QWidget* parent)
    : QDialog(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("customerReceivablesDialog"));
    setWindowTitle(L::receivablesDialogTitle());
    // Right-to-left direction mirrors the horizontal layouts: the PDF button, added first to the
    // header, stands at the right edge and the close button at the left.
    setLayoutDirection(Qt::RightToLeft);
    // The selector names this dialog by its object name, so the background does not spread to the
    // child widgets. The name set above and the one in the selector must stay equal.
    setStyleSheet(QStringLiteral("QDialog#customerReceivablesDialog { background: %1; }")
                      .arg(AppDesign::css(colors.surfaceMuted)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 10);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("receivablesHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("QWidget#receivablesHeader { background: %1; } QLabel { color: %2;"
                                         " font-weight: bold; font-size: 16px; }")
                              .arg(AppTheme::instance().seedDark().name())
                              .arg(AppDesign::css(colors.onAccent)));
    auto* hl = new QHBoxLayout(header);
    auto* pdf = new QToolButton(header);
    pdf->setObjectName(QStringLiteral("receivablesPdf"));
    pdf->setAutoRaise(true);
    pdf->setIcon(KitIcons::icon(QStringLiteral("picture_as_pdf"), colors.onAccent, 22));
    pdf->setToolTip(L::receivablesPdfPreview());
    // The lambda holds its own copy of openPdf, since the constructor's parameter is gone by the
    // time of a click. It passes this dialog as the host widget, and without a function the click
    // does nothing.
    connect(pdf, &QToolButton::clicked, this, [this, openPdf] {
        if (openPdf) openPdf(this);
    });
    auto* title = new QLabel(L::receivablesDialogTitle(), header);
    title->setAlignment(Qt::AlignCenter);
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("receivablesClose"));
    close->setAutoRaise(true);
    close->setIcon(KitIcons::icon(QStringLiteral("close"), colors.onAccent, 20));
    close->setToolTip(L::close());
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    hl->addWidget(pdf);
    hl->addWidget(title, 1);
    hl->addWidget(close);
    root->addWidget(header);

    const Totals totals = totalsOf(rows);
    auto* chips = new QHBoxLayout;
    chips->setContentsMargins(12, 8, 12, 4);
    // Captures by reference, which is sound because the lambda is called within this constructor
    // and not stored. Equal stretch gives the four chips equal shares of the width.
    const auto chip = [&](const QString& label, const QString& value, const QColor& color) {
        auto* c = new QLabel(label + QLatin1Char('\n') + value, this);
        c->setAlignment(Qt::AlignCenter);
        c->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 8px; font-weight: bold;")
                             .arg(AppDesign::css(color, 0.10), color.name()));
        chips->addWidget(c, 1);
    };
    // Counts rows, as the loop below makes cards: a customer present in two rows would count twice
    // and get two cards.
    chip(L::receivablesChipCustomers(), QString::number(rows.size()), colors.receivablesCustomers);
    chip(L::receivablesChipDeferred(), format(totals.deferred), colors.receivablesDeferred);
    chip(L::receivablesChipOpeningCash(), format(totals.openingCash), colors.receivablesOpeningCash);
    chip(L::receivablesChipTotal(), format(totals.total), colors.receivablesTotal);
    root->addLayout(chips);

    auto* scroll = new QScrollArea(this);
    // Lets the list follow the width of the viewport; without it the list would keep its own size
    // hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* ll = new QVBoxLayout(list);
    ll->setContentsMargins(12, 4, 12, 4);
    ll->setSpacing(8);
    for (const ReceivablesSplitRow& r : rows) {
        auto* card = new QFrame(list);
        card->setObjectName(QStringLiteral("receivableCard"));
        card->setStyleSheet(QStringLiteral("QFrame#receivableCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineSoft)));
        auto* v = new QVBoxLayout(card);
        // A name of nothing but spaces shows a dash, so the card keeps a heading. Other names
        // appear untrimmed.
        auto* name = new QLabel(r.name.trimmed().isEmpty() ? QStringLiteral("—") : r.name, card);
        name->setStyleSheet(QStringLiteral("font-weight: bold;"));
        v->addWidget(name);
        auto* pills = new QHBoxLayout;
        // Defined inside the loop because it adds to the current row's card and pill layout. The
        // flag picks the emphasis colours and bold text, used here for the total.
        const auto pill = [&](const QString& label, double value, bool emphasised) {
            auto* p = new QLabel(label + QStringLiteral(": ") + format(value), card);
            p->setStyleSheet(emphasised ? QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 3px 8px; font-weight: bold;")
                                              .arg(AppDesign::css(colors.receivablesEmphasisFill),
                                                   AppDesign::css(colors.receivablesEmphasisText))
                                        : QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 3px 8px;")
                                              .arg(AppDesign::css(colors.surfaceSubtle),
                                                   AppDesign::css(colors.textSecondary)));
            pills->addWidget(p);
        };
        pill(L::receivablesPillDeferred(), r.balanceDeferredInvoices, false);
        pill(L::receivablesChipOpeningCash(), r.balanceOpeningCash, false);
        pill(L::receivablesChipTotal(), r.balanceTotal, true);
        pills->addStretch(1);
        v->addLayout(pills);
        ll->addWidget(card);
    }
    // Takes up the spare height, so a few cards stay at the top instead of being stretched over
    // the whole area.
    ll->addStretch(1);
    scroll->setWidget(list);
    root->addWidget(scroll, 1);

    const QSize room = DialogFit::room(parent);
    // Without a parent the dialog itself is measured for the compact check.
    const bool compact = LayoutBreakpoints::isCompactLayout(parent ? parent : this);
    // A compact layout takes the full width of the room. Otherwise the width is 72% of it, held
    // between 420 and 860: a room 1400 wide gives 860 instead of 1008, one 500 wide gives 420
    // instead of 360. The height is held to its range in both layouts.
    const int w = compact ? room.width() : std::clamp(int(room.width() * 0.72), 420, 860);
    const int h = std::clamp(int(room.height() * 0.82), 420, 760);
    DialogFit::fit(this, QSize(w, h));
}
