#include "partners/ui/supplier_inline_report_view.h"

#include "l10n/app_localizations.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using L = AppLocalizations;

SupplierInlineReportView::SupplierInlineReportView(const SupplierPaymentReports::Table& table, QWidget* parent)
    : QWidget(parent), _report(table) {
    setObjectName(QStringLiteral("supplierInlineReport"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(6);
    auto* title = new QLabel(table.title, this);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    root->addWidget(title);
    auto* subtitle = new QLabel(table.subtitle, this);
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("color: #64748B;"));
    root->addWidget(subtitle);
    if (table.rows.isEmpty()) {
        auto* empty = new QLabel(L::emptyData(), this);
        empty->setObjectName(QStringLiteral("supplierInlineReportEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        root->addSpacing(60);
        root->addWidget(empty);
        root->addStretch(1);
        return;
    }
    auto* grid = new QTableWidget(int(table.rows.size()), int(table.headers.size()), this);
    grid->setObjectName(QStringLiteral("supplierInlineReportTable"));
    grid->setHorizontalHeaderLabels(table.headers);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #EEF2FF; font-weight: bold; padding: 6px; border: 1px solid #CBD5E1; }"));
    grid->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: #CBD5E1; background: white; }"));
    for (int r = 0; r < table.rows.size(); ++r) {
        for (int c = 0; c < table.rows[r].size() && c < table.headers.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(table.rows[r][c]));
    }
    grid->resizeColumnsToContents();
    root->addWidget(grid, 1);
}
