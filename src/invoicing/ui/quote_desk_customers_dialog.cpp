/*
 * Shows a starting list of customers, replaces it with the search function's result on each change
 * of the text and closes with the row tapped. showRows writes both _rows and the visible list in
 * the same order, so a list row is also an index into _rows. chooseRow relies on that match,
 * copies the row into _chosen and accepts; after a cancel _chosen is still empty.
 */
#include "invoicing/ui/quote_desk_customers_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/dialog_fit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using L = AppLocalizations;

QuoteDeskCustomersDialog::QuoteDeskCustomersDialog(QWidget* parent, std::vector<PartnerRow> start, Search search)
    : QDialog(parent), _searchFn(std::move(search)) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("quoteDeskCustomersDialog"));
    // Leading alignment follows this direction, so the texts below start at the right edge.
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(L::qdPickCustomerTitle());
    DialogFit::fit(this, QSize(480, 540));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 14);
    root->setSpacing(10);
    auto* title = new QLabel(L::qdPickCustomerTitle(), this);
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    title->setStyleSheet(QStringLiteral("font-size:16px;font-weight:700;"));
    root->addWidget(title);
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("quoteDeskCustomersSearch"));
    _search->setPlaceholderText(L::qdCustomerSearchHint());
    _search->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    _search->setMinimumHeight(38);
    _search->setClearButtonEnabled(true);
    root->addWidget(_search);
    _stack = new QStackedWidget(this);
    _list = new QListWidget(_stack);
    _list->setObjectName(QStringLiteral("quoteDeskCustomersList"));
    _list->setStyleSheet(QStringLiteral("QListWidget::item{border-bottom:1px solid %1;padding:6px 4px;}")
                             .arg(AppDesign::css(colors.lineSoft)));
    auto* empty = new QLabel(L::qdNoResults(), _stack);
    empty->setAlignment(Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
    _stack->addWidget(_list);
    _stack->addWidget(empty);
    root->addWidget(_stack, 1);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(L::qdCancel(), this);
    // QDialog would otherwise make this push button its automatic default, and Enter in the search
    // field would cancel the dialog.
    cancel->setAutoDefault(false);
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chooseRow(_list->row(item)); });
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Without a search function the starting rows stay, whatever is typed.
        if (!_searchFn) {
            return;
        }
        try {
            // The search finishes before showRows touches _rows, so an exception from it cannot
            // leave the list half replaced.
            showRows(_searchFn(text));
        } catch (const std::exception&) {
            // A failed search keeps the rows shown.
        }
    });
    showRows(std::move(start));
    // Runs from the event loop, after the constructor has returned.
    QTimer::singleShot(0, _search, [s = QPointer<QLineEdit>(_search)] {
        if (s) {
            s->setFocus();
        }
    });
}

int QuoteDeskCustomersDialog::rowCount() const { return static_cast<int>(_rows.size()); }

void QuoteDeskCustomersDialog::chooseRow(int row) {
    // Also covers the -1 that QListWidget::row gives for an item it does not hold.
    if (row < 0 || row >= rowCount()) {
        return;
    }
    _chosen = _rows[static_cast<size_t>(row)];
    accept();
}

void QuoteDeskCustomersDialog::showRows(std::vector<PartnerRow> rows) {
    _rows = std::move(rows);
    _list->clear();
    for (const PartnerRow& r : _rows) {
        // Only the shown text is patched: a blank name with a phone reads "-" above the number,
        // while _rows keeps the partner as it came.
        const QString name = r.name.trimmed().isEmpty() ? QStringLiteral("-") : r.name;
        auto* item = new QListWidgetItem(r.phone.trimmed().isEmpty() ? name : name + QLatin1Char('\n') + r.phone);
        item->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        _list->addItem(item);
    }
    // The page numbers follow the order of adding in the constructor: the list is 0, the "no
    // results" label 1.
    _stack->setCurrentIndex(_rows.empty() ? 1 : 0);
}
