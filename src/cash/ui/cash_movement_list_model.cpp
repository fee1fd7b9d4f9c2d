/*
 * Holds the movement lines behind a list view and grows them page by page. setLines replaces the
 * lines together with the source of further pages; after that the view drives the growth, asking
 * canFetchMore and then calling fetchMore, which appends to the same vector that rowCount and data
 * read.
 */
#include "cash/ui/cash_movement_list_model.h"

#include "ui_kit/bidi_text.h"
#include "ui_kit/worker_release.h"

CashMovementListModel::~CashMovementListModel() { WorkerRelease::release(std::move(_lines)); }

CashMovementListModel::CashMovementListModel(const FinanceMoneyFormat& money, QColor inColor, QColor outColor,
                                             QObject* parent)
    : QAbstractListModel(parent), _money(money), _in(std::move(inColor)), _out(std::move(outColor)) {}

void CashMovementListModel::setLines(std::vector<CashMovementDialog::Line> lines, More more) {
    // Lines and page source change inside one reset, so the view drops its old indexes and cannot
    // append pages of the previous list.
    beginResetModel();
    _lines = std::move(lines);
    _more = std::move(more);
    endResetModel();
}

bool CashMovementListModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && bool(_more); }

void CashMovementListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !_more) {
        return;
    }
    std::vector<CashMovementDialog::Line> page = _more();
    // An empty page ends the paging: with the source cleared, canFetchMore answers false until
    // setLines supplies another.
    if (page.empty()) {
        _more = {};
        return;
    }
    // The last row is inclusive: with 200 lines held, a page of 50 announces rows 200 to 249.
    beginInsertRows(QModelIndex(), int(_lines.size()), int(_lines.size() + page.size()) - 1);
    _lines.insert(_lines.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    endInsertRows();
}

// An outward amount is negated for display, so 50 out is formatted as -50.
QString CashMovementListModel::textOf(const CashMovementDialog::Line& l) const {
    // The date and the short reference keep their left-to-right order in an
    // Arabic line.
    QString facts = BidiText::leftToRight(l.dateText()) + QStringLiteral(" · ") + l.directionLabel() +
                    QStringLiteral(" · ") + l.referenceLabel();
    if (l.shortReference() != QLatin1String("-")) {
        facts += QStringLiteral(" · ") + BidiText::leftToRight(l.shortReference());
    }
    // Each line in the reading direction, also the amount line that starts
    // with a signed number.
    return BidiText::paragraphs(l.descriptionLabel() + QLatin1Char('\n') + facts + QLatin1Char('\n') +
                                _money.formatSigned(l.inward ? l.amount : -l.amount) + QStringLiteral("  (") +
                                _money.format(l.balanceAfter) + QLatin1Char(')'));
}

int CashMovementListModel::rowCount(const QModelIndex& parent) const {
    // Entries have no children, so a valid parent counts zero rows.
    return parent.isValid() ? 0 : int(_lines.size());
}

QVariant CashMovementListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= int(_lines.size())) {
        return {};
    }
    const CashMovementDialog::Line& l = _lines[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return textOf(l);
    case Qt::ForegroundRole:
        return l.inward ? _in : _out;
    default:
        return {};
    }
}
