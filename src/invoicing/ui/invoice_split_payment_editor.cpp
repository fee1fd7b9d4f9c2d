/*
 * Draws a list of payment splits as editable rows and keeps them in step with a row model that
 * holds the real data. User actions go to the model first; adding, removing, typing and choosing a
 * type then bring the widgets back in line through rebuildRows() and send the rows to the owner
 * through splitsChanged. The owner's own updates come in through setInputs(), which redraws
 * without emitting. The editor starts without rows, so setInputs() has to supply the first ones.
 * View i stands for model row i throughout, and the signal handlers rely on that.
 */
#include "invoicing/ui/invoice_split_payment_editor.h"

#include "foundation/payment_kind.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Builds a caption and value pair and hands the value label back through `value`, so the caller
// can refresh the figure later. The tile and its labels are owned by `parent` through Qt's parent
// chain.
QFrame* figureTile(QWidget* parent, const QString& caption, QLabel*& value) {
    auto* tile = new QFrame(parent);
    tile->setObjectName(QStringLiteral("splitFigureTile"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(10, 6, 10, 6);
    auto* label = new QLabel(caption, tile);
    value = new QLabel(tile);
    value->setStyleSheet(QStringLiteral("font-weight:700;"));
    row->addWidget(label, 1);
    row->addWidget(value);
    return tile;
}
}  // namespace

// `money` and `labels` are moved into the members, so the body has to read `_labels`; the
// parameter is already emptied there.
InvoiceSplitPaymentEditor::InvoiceSplitPaymentEditor(QWidget* parent, bool allowDeferred, EditorMoneyFormat money,
                                                     Labels labels)
    : QWidget(parent), _allowDeferred(allowDeferred), _money(std::move(money)), _labels(std::move(labels)) {
    setObjectName(QStringLiteral("invoiceSplitPaymentEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    _rowsLayout = new QVBoxLayout;
    _rowsLayout->setSpacing(6);
    column->addLayout(_rowsLayout);
    auto* addLine = new QHBoxLayout;
    _add = new QToolButton(this);
    _add->setObjectName(QStringLiteral("splitAddRow"));
    _add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _add->setIcon(KitIcons::icon(QStringLiteral("add"), AppTheme::instance().seedColor(), 18, layoutDirection()));
    _add->setText(_labels.addRow);
    _add->setAutoRaise(true);
    addLine->addStretch(1);
    addLine->addWidget(_add);
    column->addLayout(addLine);
    column->addWidget(figureTile(this, _labels.allocated, _allocated));
    _remainingTile = figureTile(this, _labels.remaining, _remaining);
    column->addWidget(_remainingTile);
    // The views are rebuilt before the signal goes out, so an owner that answers by calling
    // setInputs() finds one view per model row.
    connect(_add, &QToolButton::clicked, this, [this] {
        _model.addRow();
        rebuildRows();
        emitRows();
    });
}

// Null for a row outside 0 to rowCount() - 1. The count is that of the views, so there is no field
// before the first setInputs().
QLineEdit* InvoiceSplitPaymentEditor::amountField(int row) const {
    return row >= 0 && row < rowCount() ? _rowViews[static_cast<size_t>(row)].amount : nullptr;
}

QComboBox* InvoiceSplitPaymentEditor::typeBox(int row) const {
    return row >= 0 && row < rowCount() ? _rowViews[static_cast<size_t>(row)].type : nullptr;
}

QToolButton* InvoiceSplitPaymentEditor::removeButton(int row) const {
    return row >= 0 && row < rowCount() ? _rowViews[static_cast<size_t>(row)].remove : nullptr;
}

// The first call seeds the model; once views exist, later calls go through ownerUpdate(), so that
// the model can treat them as updates to rows already on screen. Nothing is emitted on either
// path, which keeps an owner that calls this from splitsChanged out of a loop.
void InvoiceSplitPaymentEditor::setInputs(double total, const QList<InvoicePaymentSplitInput>& splits) {
    if (_rowViews.empty()) {
        _model.seed(total, splits);
        rebuildRows();
        return;
    }
    _model.ownerUpdate(total, splits);
    rebuildRows();
}

void InvoiceSplitPaymentEditor::emitRows() { Q_EMIT splitsChanged(_model.rows()); }

// Matches the number of views to the model's rows, then rewrites type, button state and amounts by
// index. The setters used here do not fire the user-only signals activated and textEdited, so a
// rebuild does not feed back into the model.
void InvoiceSplitPaymentEditor::rebuildRows() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Views are added or dropped at the end only, so a field being typed
    // in keeps its focus when a row is appended.
    const QList<PaymentKind> kinds = SplitPaymentRows::offeredKinds(_allowDeferred);
    const QList<InvoicePaymentSplitInput>& rows = _model.rows();
    // With three views and two rows left, view 2 goes whichever row was removed, and the loop at
    // the end rewrites views 0 and 1. The view leaves the vector at once, while its widgets live
    // until the event loop deletes them.
    while (rowCount() > rows.size()) {
        _rowViews.back().box->deleteLater();
        _rowViews.pop_back();
    }
    while (rowCount() < rows.size()) {
        const int i = rowCount();
        RowView v;
        v.box = new QWidget(this);
        auto* line = new QHBoxLayout(v.box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        v.type = new QComboBox(v.box);
        for (const PaymentKind kind : kinds) {
            v.type->addItem(L::invoicePaymentMethodLabel(kind), QVariant::fromValue(kind));
        }
        v.amount = new QLineEdit(v.box);
        v.amount->setObjectName(QStringLiteral("splitAmount"));
        v.amount->setPlaceholderText(_labels.amount);
        v.amount->setToolTip(_labels.amount);
        // Lets through digits, dots and commas, so a minus sign cannot be typed. Empty text and
        // repeated separators such as "1.2,3" still pass and reach the model as typed.
        v.amount->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), v.amount));
        v.amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        v.amount->setMinimumHeight(36);
        v.amount->setStyleSheet(QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:8px;"
                                               "padding:4px 10px;}QLineEdit:focus{border:1px solid %3;}")
                                    .arg(AppDesign::css(colors.fieldBackground),
                                         AppDesign::css(colors.lineControl),
                                         AppDesign::css(colors.invoiceFieldFocus)));
        v.remove = new QToolButton(v.box);
        v.remove->setObjectName(QStringLiteral("splitRemoveRow"));
        v.remove->setText(QStringLiteral("−"));
        v.remove->setToolTip(_labels.removeRow);
        v.remove->setStyleSheet(QStringLiteral("QToolButton{border:1px solid %1;border-radius:13px;min-width:26px;"
                                               "min-height:26px;font-weight:700;}QToolButton:disabled{color:%1;}")
                                    .arg(AppDesign::css(colors.lineControl)));
        line->addWidget(v.type, 5);
        line->addWidget(v.amount, 4);
        line->addWidget(v.remove);
        _rowsLayout->addWidget(v.box);
        // The captured index stays right for the life of the view, because views are not inserted
        // or taken out in the middle. activated also fires when the entry already shown is picked
        // again.
        connect(v.type, &QComboBox::activated, this, [this, i](int index) {
            _model.changeKind(i,
                              _rowViews[static_cast<size_t>(i)].type->itemData(index).value<PaymentKind>());
            rebuildRows();
            emitRows();
        });
        connect(v.amount, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            _model.amountChanged(i, text);
            rebuildRows();
            emitRows();
        });
        // Ending the edit lifts the hold on the typed field, and the forced sync then replaces the
        // raw text with the formatted amount. No rows are emitted here, since each keystroke has
        // already sent them.
        connect(v.amount, &QLineEdit::editingFinished, this, [this] {
            _model.endEdit();
            syncFields(true);
        });
        connect(v.remove, &QToolButton::clicked, this, [this, i] {
            // After the click has finished: the last row's widgets may go.
            QTimer::singleShot(0, this, [this, i] {
                // The row is looked up by index only when the timer fires. If the model refuses
                // the removal, neither the views nor the owner hear of it.
                if (_model.removeRow(i)) {
                    rebuildRows();
                    emitRows();
                }
            });
        });
        _rowViews.push_back(v);
    }
    for (int i = 0; i < rowCount(); ++i) {
        RowView& v = _rowViews[static_cast<size_t>(i)];
        const PaymentKind kind = rows[i].paymentKind();
        // The object name carries the row and the stored kind, so it changes whenever the row's
        // kind does.
        v.type->setObjectName(QStringLiteral("split_type_%1_%2").arg(i).arg(PaymentKinds::toStored(kind)));
        // A kind that is not offered shows as cash but stays until changed.
        const int at = kinds.indexOf(kind);
        v.type->setCurrentIndex(at >= 0 ? at : 0);
        // A single remaining row cannot be removed: with one row the button is disabled, with two
        // both are enabled.
        v.remove->setEnabled(rows.size() >= 2);
    }
    syncFields(!_model.editingIndex().has_value());
}

void InvoiceSplitPaymentEditor::syncFields(bool force) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QList<InvoicePaymentSplitInput>& rows = _model.rows();
    for (int i = 0; i < rowCount() && i < rows.size(); ++i) {
        // Rewriting the field in use would reformat a half-typed amount and move the cursor, so it
        // is passed over until the edit ends or `force` is set.
        if (!force && _model.editingIndex() && *_model.editingIndex() == i) {
            continue;
        }
        QLineEdit* field = _rowViews[static_cast<size_t>(i)].amount;
        const QString text = SplitPaymentRows::formatAmount(rows[i].amount());
        // Equal text is left alone to keep the cursor and selection; after a real change the
        // cursor goes to the end.
        if (field->text() != text) {
            field->setText(text);
            field->setCursorPosition(text.size());
        }
    }
    _allocated->setText(_money.format(_model.allocated()));
    _remaining->setText(_money.format(_model.remainingDue()));
    // The tolerance keeps floating-point residue from counting as a debt: 0.0000004 left over is
    // drawn as settled, 0.01 as due. A negative remainder also gets the plain look.
    const bool due = _model.remainingDue() > 1e-6;
    const QColor primary = AppTheme::instance().themeData().scheme.primary;
    _remainingTile->setStyleSheet(
        due ? QStringLiteral("#splitFigureTile{background:%1;border-radius:8px;}QLabel{color:%2;}")
                  .arg(AppDesign::rgba(AppDesign::withOpacity(primary, 0.1)), AppDesign::rgba(primary))
            : QStringLiteral("#splitFigureTile{background:%1;border-radius:8px;}")
                  .arg(AppDesign::css(colors.surfaceSubtle)));
}
