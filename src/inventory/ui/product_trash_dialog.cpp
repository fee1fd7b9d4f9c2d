/*
 * Lists the products in the trash as cards, filters them by a search text, and lets the user
 * restore one or delete it for good. reload() fetches the list into _rows, and _showRows() derives
 * all that is visible from _rows, _loading, _failure and the search text. Typing only runs
 * _showRows() again, without a new fetch, while a successful restore or deletion ends in reload().
 * The clicks on a card are deferred, because that reload removes the card that was clicked.
 */
#include "inventory/ui/product_trash_dialog.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "inventory/browse/product_bulk_deletion.h"
#include "inventory/ui/product_deletion_flow.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/row_actions.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {} // namespace

// Builds the fixed parts, connects them and loads the list before returning. Closing is left to
// the owner: the close button only calls onClose, which may be empty.
ProductTrashDialog::ProductTrashDialog(AccountingService& service, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), _service(service), _onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("productTrashDialog"));
    setLayoutDirection(Qt::RightToLeft);
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 16);
    root->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("delete_outline"), AppTheme::instance().seedColor(), 28, 2.0));
    header->addWidget(icon);
    auto* titles = new QVBoxLayout;
    auto* title = new QLabel(L::invTrashTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(AppDesign::css(c.textStrong)));
    titles->addWidget(title);
    _countLine = new QLabel(this);
    _countLine->setObjectName(QStringLiteral("trashCountLine"));
    _countLine->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(c.textSecondary)));
    titles->addWidget(_countLine);
    header->addLayout(titles, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("trashClose"));
    close->setAutoRaise(true);
    close->setToolTip(L::close());
    close->setIcon(KitIcons::icon(QStringLiteral("close"), c.textSecondary, 22));
    connect(close, &QToolButton::clicked, this, [this] {
        if (_onClose) {
            _onClose();
        }
    });
    header->addWidget(close);
    root->addLayout(header);

    auto* searchRow = new QHBoxLayout;
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("trashSearch"));
    _search->setPlaceholderText(L::invSearchHint());
    _search->setMinimumHeight(38);
    _search->addAction(KitIcons::icon(QStringLiteral("search"), c.textSecondary, 18), QLineEdit::LeadingPosition);
    searchRow->addWidget(_search, 1);
    _clear = new QToolButton(this);
    _clear->setToolTip(L::priceEditClearTooltip());
    _clear->setIcon(KitIcons::icon(QStringLiteral("close"), c.textSecondary, 16));
    _clear->setAutoRaise(true);
    _clear->setVisible(false);
    searchRow->addWidget(_clear);
    root->addLayout(searchRow);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Spaces alone do not count as a search, just as in matching(), so the button appears only
        // while a filter is active.
        _clear->setVisible(!t.trimmed().isEmpty());
        _showRows();
    });
    // Clearing the field emits textChanged, which hides this button and brings back all rows.
    connect(_clear, &QToolButton::clicked, _search, &QLineEdit::clear);

    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("trashStatus"));
    _status->setAlignment(Qt::AlignCenter);
    _status->setWordWrap(true);
    _status->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; padding: 24px;").arg(AppDesign::css(c.textMuted)));
    root->addWidget(_status);
    _retry = new QPushButton(L::invLoadRetry(), this);
    _retry->setObjectName(QStringLiteral("trashRetry"));
    UiStyleTokens::applyOutlinedButtonStyle(_retry);
    connect(_retry, &QPushButton::clicked, this, &ProductTrashDialog::reload);
    root->addWidget(_retry, 0, Qt::AlignHCenter);

    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _cards = new QWidget;
    _cardsLayout = new QVBoxLayout(_cards);
    _cardsLayout->setContentsMargins(0, 0, 0, 0);
    _cardsLayout->setSpacing(8);
    _scroll->setWidget(_cards);
    root->addWidget(_scroll, 1);

    // Must come after all widgets are made, since _showRows() uses the count line, search field,
    // status, retry button and card area without null checks.
    reload();
    // Waits for the event loop, so the layout is judged and the focus set after construction has
    // finished. The compact layout gets no focus in the search field.
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self && !LayoutBreakpoints::isCompactLayout(self.data())) {
            self->_search->setFocus();
        }
    });
}

// Keeps the rows in which the name, barcode, unit or description contains the query, ignoring case
// and keeping their order. The query is one piece of text, not separate words: "red cup" does not
// find "cup, red". A blank query returns every row.
std::vector<TrashedProductRow> ProductTrashDialog::matching(const std::vector<TrashedProductRow>& rows,
                                                            const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) {
        return rows;
    }
    std::vector<TrashedProductRow> out;
    for (const TrashedProductRow& row : rows) {
        for (const QString* field : {&row.name, &row.barcode, &row.unitName, &row.description}) {
            if (field->toLower().contains(q)) {
                out.push_back(row);
                // Stops at the first matching field, so a row that matches in both name and
                // description is listed once.
                break;
            }
        }
    }
    return out;
}

// Writes the stored time as year/month/day hour:minute with zeros filled in, so month 3 becomes 03
// and 9:07 becomes 09:07. Blank text gives an empty string, and text that is not an ISO date is
// returned trimmed so that the user still sees what was stored. The time is not converted to
// another time zone.
QString ProductTrashDialog::formatDeletedAt(const QString& stored) {
    const QString t = stored.trimmed();
    if (t.isEmpty()) {
        return {};
    }
    QDateTime when = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!when.isValid()) {
        when = QDateTime::fromString(t, Qt::ISODate);
    }
    if (!when.isValid()) {
        return t;
    }
    const QDate d = when.date();
    const QTime time = when.time();
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// Joins barcode, unit and deletion time, leaving out blank ones together with their separator.
// With none of them the result is empty, and _showRows() then adds no second line to the card.
QString ProductTrashDialog::detailLine(const TrashedProductRow& row) {
    QStringList parts;
    const QString barcode = row.barcode.trimmed();
    if (!barcode.isEmpty()) {
        parts << barcode;
    }
    const QString unit = row.unitName.trimmed();
    if (!unit.isEmpty()) {
        parts << unit;
    }
    const QString when = formatDeletedAt(row.deletedAt);
    if (!when.isEmpty()) {
        parts << L::invTrashDeletedAt() + QStringLiteral(": ") + BidiText::unit(when);
    }
    return parts.join(QStringLiteral("  ·  "));
}

void ProductTrashDialog::reload() {
    // Set before the first _showRows() so that the old cards give way to the loading sign, and the
    // old failure is cleared so that a retry does not start with it. The fetch is synchronous;
    // both redraws happen before reload() returns.
    _loading = true;
    _failure.clear();
    _showRows();
    try {
        _rows = _service.catalog().listTrashedProducts();
    } catch (const std::exception& e) {
        _failure = ProductBulkDeletion::actionErrorMessage(e);
        // Drops the rows of an earlier load, so the count line shows zero beside the error, not
        // figures from a list that is no longer on view.
        _rows.clear();
    }
    _loading = false;
    _showRows();
}

// Asks for visibility relative to this widget, so the text is also right while the dialog itself
// has not been shown yet.
QString ProductTrashDialog::statusText() const { return _status->isVisibleTo(this) ? _status->text() : QString(); }

// Discards all cards and builds them anew for the rows that match. Either the status line or the
// card area is visible, never both.
void ProductTrashDialog::_showRows() {
    const std::vector<TrashedProductRow> shown = matching(_rows, _search->text());
    _countLine->setText(L::invTrashCountLine(static_cast<qint64>(shown.size()), static_cast<qint64>(_rows.size())));
    // takeAt() hands over the layout item, which is deleted here, while its widget is deleted
    // later by the event loop because one of its own signals may still be running. The stretch at
    // the end is an item without a widget.
    while (QLayoutItem* item = _cardsLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->deleteLater();
        }
        delete item;
    }
    QString status;
    // The order matters: an unfinished or failed load also leaves nothing to show, and must not be
    // reported as an empty trash. "No matches" is left for the case where rows exist but the
    // search hides them all.
    if (_loading) {
        status = QStringLiteral("…");
    } else if (!_failure.isEmpty()) {
        status = _failure;
    } else if (_rows.empty()) {
        status = L::invTrashEmpty();
    } else if (shown.empty()) {
        status = L::invTrashNoMatches();
    }
    _status->setText(status);
    _status->setVisible(!status.isEmpty());
    // Retrying is offered only after a failed load; an empty trash or a search without matches
    // does not bring it up.
    _retry->setVisible(!_loading && !_failure.isEmpty());
    _scroll->setVisible(status.isEmpty());
    if (!status.isEmpty()) {
        return;
    }
    const AppStyleColors& c = AppTheme::instance().colors();
    // Asked again on each rebuild, so a changed permission takes effect with the next redraw. It
    // governs only the permanent deletion; the restore button is on every card.
    const bool canDelete = _service.context().permissions().canDeleteProducts();
    for (const TrashedProductRow& row : shown) {
        auto* card = new QFrame(_cards);
        card->setObjectName(QStringLiteral("trashCard"));
        card->setStyleSheet(QStringLiteral("#trashCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard)));
        auto* layout = new QHBoxLayout(card);
        layout->setContentsMargins(14, 10, 14, 10);
        auto* texts = new QVBoxLayout;
        const QString name = row.name;
        auto* nameLabel = new QLabel(BidiText::paragraphs(name.isEmpty() ? QStringLiteral("-") : name, Qt::RightToLeft), card);
        // Names are user data, so they are shown as plain text and not read as markup.
        nameLabel->setTextFormat(Qt::PlainText);
        nameLabel->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(AppDesign::css(c.textStrong)));
        texts->addWidget(nameLabel);
        const QString detail = detailLine(row);
        if (!detail.isEmpty()) {
            auto* detailLabel = new QLabel(BidiText::paragraphs(detail, Qt::RightToLeft), card);
            detailLabel->setTextFormat(Qt::PlainText);
            detailLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(c.textSecondary)));
            texts->addWidget(detailLabel);
        }
        layout->addLayout(texts, 1);
        if (canDelete) {
            auto* purge = new QPushButton(L::invPermanentDeleteOption(), card);
            purge->setObjectName(QStringLiteral("trashPermanentDelete"));
            purge->setFlat(true);
            purge->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(AppDesign::css(c.errorStrong)));
            // Each action reloads the cards, this one too: it runs once the click is over.
            connect(purge, &QPushButton::clicked, this, RowActions::deferred(purge, [this, row] { permanentDelete(row); }));
            layout->addWidget(purge);
        }
        auto* restoreButton = new QPushButton(KitIcons::icon(QStringLiteral("restore"), c.onAccent, 18),
                                              L::invTrashRestore(), card);
        restoreButton->setObjectName(QStringLiteral("trashRestore"));
        UiStyleTokens::applyPrimaryButtonStyle(restoreButton);
        connect(restoreButton, &QPushButton::clicked, this,
                RowActions::deferred(restoreButton, [this, row] { restore(row); }));
        layout->addWidget(restoreButton);
        _cardsLayout->addWidget(card);
    }
    // Takes up the space left over, so that a few cards stay at the top at their own height. It
    // has to be added each time, as the clearing loop removes it too.
    _cardsLayout->addStretch();
}

void ProductTrashDialog::restore(const TrashedProductRow& row) {
    // Watches for this widget being destroyed during the service call; after that, neither the
    // message nor the reload may touch it.
    QPointer<ProductTrashDialog> self(this);
    try {
        _service.catalog().restoreProduct(row.id);
    } catch (const std::exception& e) {
        if (self) {
            SnackBar::show(this, UserErrorText::printable(e), SnackBar::Kind::Error);
        }
        // A failed restore leaves the list as it is, so the card stays and the user can try again.
        return;
    }
    if (!self) {
        return;
    }
    SnackBar::show(this, L::invTrashRestored(), SnackBar::Kind::Success);
    reload();
}

// Hands the question, the deletion and its messages to the shared flow, with `true` marking the
// product as coming from the trash. The call returns before the user has answered, so the
// completion checks that this widget still exists before it reloads. After a cancel or a failure
// it does not run and the cards stay.
void ProductTrashDialog::permanentDelete(const TrashedProductRow& row) {
    const QString name = row.name;
    QPointer<ProductTrashDialog> self(this);
    ProductDeletionFlow::runPermanentProductDelete(
        _service, this,
        [self] {
            if (self) {
                self->reload();
            }
        },
        row.id, name.isEmpty() ? QStringLiteral("-") : name, true);
}
