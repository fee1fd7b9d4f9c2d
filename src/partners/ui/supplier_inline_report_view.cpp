/*
 * Lays out a finished report as a title, a subtitle and a read-only grid, or a short message when
 * there are no rows. All the work happens once in the constructor, from the table it is given. The
 * view keeps its own copy of that table for `report()`, so later changes to the caller's table
 * show neither there nor in the grid.
 */
#include "partners/ui/supplier_inline_report_view.h"

#include "l10n/app_localizations.h"
#include "partners/ui/partner_text_alignment.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using L = AppLocalizations;

SupplierInlineReportView::SupplierInlineReportView(const SupplierPaymentReports::Table& table, QWidget* parent)
    : QWidget(parent), _report(table) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("supplierInlineReport"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(6);
    auto* title = new QLabel(table.title, this);
    title->setWordWrap(true);
    title->setAlignment(partnerReadingStart());
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    root->addWidget(title);
    auto* subtitle = new QLabel(table.subtitle, this);
    subtitle->setWordWrap(true);
    subtitle->setAlignment(partnerReadingStart());
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
    root->addWidget(subtitle);
    // Without rows the constructor ends here: no grid is made and the column headers do not appear
    // either.
    if (table.rows.isEmpty()) {
        auto* empty = new QLabel(L::emptyData(), this);
        empty->setObjectName(QStringLiteral("supplierInlineReportEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        root->addSpacing(60);
        root->addWidget(empty);
        root->addStretch(1);
        return;
    }
    // The column count comes from the headers alone, not from the rows.
    auto* grid = new QTableWidget(int(table.rows.size()), int(table.headers.size()), this);
    grid->setObjectName(QStringLiteral("supplierInlineReportTable"));
    grid->setHorizontalHeaderLabels(table.headers);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; font-weight: bold; padding: 6px; border: 1px solid %2; }")
                                                .arg(AppDesign::css(colors.reportTableHeader),
                                                     AppDesign::css(colors.lineControl)));
    grid->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: %1; background: %2; }")
                            .arg(AppDesign::css(colors.lineControl), AppDesign::css(colors.surfaceCard)));
    // A row may differ in length from the headers. With four headers, a row of six cells shows its
    // first four, and a row of three leaves the last column without an item.
    for (int r = 0; r < table.rows.size(); ++r) {
        for (int c = 0; c < table.rows[r].size() && c < table.headers.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(table.rows[r][c]));
    }
    // Runs after the cells are filled, since the widths are measured from their contents. The last
    // column then stretches over the space left.
    grid->resizeColumnsToContents();
    root->addWidget(grid, 1);
}
