/*
 * Builds a band with a title row and a row of fields, and tells the desk through signals what was
 * pressed or typed. The constructor makes every widget once; draw then sets texts, colours and
 * visibility from the model, but leaves the partner field's text to setPartnerText. The two fields
 * tell typing from writing in different ways: the partner field listens to a signal that only
 * typing raises, the filter field is guarded by _writingFilter. An event filter on the partner
 * field handles its gaining and losing focus.
 */
#include "returns/ui/returns_desk_header.h"

#include "l10n/app_localizations.h"
#include "returns/returns_desk_model.h"
#include "returns/ui/returns_dialog_chrome.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icon_button.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/module_screen_chrome.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

ReturnsDeskHeader::ReturnsDeskHeader(DocumentSide side, const QString& partnerPlaceholder, QWidget* parent)
    : QWidget(parent), _side(side) {
    const QColor accent = ModuleScreenChrome::invoiceAccent(side);
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("returnsDeskHeader"));
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // gives.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#returnsDeskHeader{background:%1;}")
                      .arg(AppDesign::css(ModuleScreenChrome::invoiceSoftTint(side))));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(10);

    auto* top = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _titleLabel = new QLabel(this);
    _titleLabel->setObjectName(QStringLiteral("returnsDeskTitle"));
    _titleLabel->setStyleSheet(QStringLiteral("font-size:19px;font-weight:800;color:%1;")
                                   .arg(AppDesign::css(colors.textStrong)));
    _subtitleLabel = new QLabel(this);
    _subtitleLabel->setObjectName(QStringLiteral("returnsDeskSubtitle"));
    _subtitleLabel->setWordWrap(true);
    _subtitleLabel->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
    texts->addWidget(_titleLabel);
    texts->addWidget(_subtitleLabel);
    // The header's buttons, 38 × 38.
    constexpr int kButtonSide = 38;
    auto* saved = KitIconButton::make(this, QStringLiteral("folder"), L::rdSavedReturns(),
                                      QStringLiteral("returnsDeskSavedReturns"), accent, kButtonSide);
    auto* insights = KitIconButton::make(this, QStringLiteral("bar_chart"), L::rdInsights(),
                                         QStringLiteral("returnsDeskInsights"), accent, kButtonSide);
    auto* close = KitIconButton::make(this, QStringLiteral("close"), L::rdClose(),
                                      QStringLiteral("returnsDeskClose"), colors.textMuted, kButtonSide);
    connect(saved, &QToolButton::clicked, this, &ReturnsDeskHeader::savedReturnsPressed);
    connect(insights, &QToolButton::clicked, this, &ReturnsDeskHeader::insightsPressed);
    connect(close, &QToolButton::clicked, this, &ReturnsDeskHeader::closePressed);
    top->addLayout(texts, 1);
    top->addWidget(saved);
    top->addWidget(insights);
    top->addWidget(close);
    v->addLayout(top);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(12);
    _partnerField = new QLineEdit(this);
    _partnerField->setObjectName(QStringLiteral("returnsDeskPartnerField"));
    _partnerField->setPlaceholderText(partnerPlaceholder);
    _partnerField->setFixedHeight(48);
    // Focus changes of a plain QLineEdit come as events and not as signals, so eventFilter has to
    // watch the field for them.
    _partnerField->installEventFilter(this);
    // The mark stays in the field's list of actions for good; draw only shows it or hides it.
    _partnerChosenMark = _partnerField->addAction(KitIcons::icon(QStringLiteral("check_circle"), colors.teal700, 22),
                                                  QLineEdit::LeadingPosition);
    QAction* picker = _partnerField->addAction(
        KitIcons::icon(side == DocumentSide::Sale ? QStringLiteral("group") : QStringLiteral("truck"), accent,
                       22),
        QLineEdit::TrailingPosition);
    picker->setToolTip(side == DocumentSide::Sale ? L::rdPickerTipSale() : L::rdPickerTipPurchase());
    picker->setObjectName(QStringLiteral("returnsDeskPartnerPicker"));
    connect(picker, &QAction::triggered, this, &ReturnsDeskHeader::partnersPickerPressed);
    // textEdited is raised by the user's typing and not by setText, so a name written by the desk
    // starts no search.
    connect(_partnerField, &QLineEdit::textEdited, this, &ReturnsDeskHeader::partnerTextEdited);

    auto* fromInvoice =
        new QPushButton(KitIcons::icon(QStringLiteral("receipt"), accent, 20), L::rdFromInvoice(), this);
    fromInvoice->setObjectName(QStringLiteral("returnsDeskFromInvoice"));
    fromInvoice->setFixedHeight(48);
    // Keeps Enter in one of the fields from pressing this button, which a dialog would otherwise
    // treat as auto-default.
    fromInvoice->setAutoDefault(false);
    fromInvoice->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:12px;"
                       "padding:0 16px;font-weight:700;}")
            .arg(AppDesign::css(ModuleScreenChrome::invoiceActionSoft(side)), AppDesign::css(accent)));
    connect(fromInvoice, &QPushButton::clicked, this, &ReturnsDeskHeader::fromInvoicePressed);

    // The two fields share the width left by the button and the chip three to four: of 700 pixels
    // the partner field gets about 300 and the filter 400.
    fields->addWidget(_partnerField, 3);
    fields->addWidget(fromInvoice);
    fields->addWidget(buildFilterBox(), 4);
    fields->addWidget(buildInvoiceChip());
    v->addLayout(fields);
}

// Puts the scan button, the filter field and its clear button in one box, so the fields row
// stretches them as a single item. The field's changes go out as filterEdited and Enter as
// filterEntered.
QWidget* ReturnsDeskHeader::buildFilterBox() {
    auto* filterBox = new QWidget(this);
    auto* fl = new QHBoxLayout(filterBox);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(2);
    _filterField = new QLineEdit(filterBox);
    _filterField->setObjectName(QStringLiteral("returnsDeskFilterField"));
    _filterField->setFixedHeight(48);
    QToolButton* scan = ReturnsDialogChrome::scanIconButton(filterBox, _filterField, [this] { emit scanPressed(); });
    _filterClear = new QToolButton(filterBox);
    _filterClear->setObjectName(QStringLiteral("returnsDeskFilterClear"));
    _filterClear->setIcon(KitIcons::icon(QStringLiteral("close"), AppTheme::instance().colors().textMuted, 18));
    _filterClear->setToolTip(L::rdClearFilter());
    _filterClear->setAutoRaise(true);
    // Clearing goes through textChanged like typing does, so the desk hears filterEdited with an
    // empty text. On an empty field nothing changes and nothing is sent.
    connect(_filterClear, &QToolButton::clicked, this, [this] { _filterField->clear(); });
    // textChanged, unlike textEdited, also reports the clear button. It reports setText as well,
    // which is why setFilterText raises _writingFilter around its write.
    connect(_filterField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!_writingFilter) {
            emit filterEdited(text);
        }
    });
    // A reader typing into the focused filter field ends with Enter: the
    // code is matched as a scan then, as it is when the field had no focus.
    connect(_filterField, &QLineEdit::returnPressed, this, [this] {
        if (!_filterField->text().trimmed().isEmpty()) {
            // The trimming only decides whether there is anything to send; the text itself goes
            // out with its blanks, so the receiver has to trim it.
            emit filterEntered(_filterField->text());
        }
    });
    fl->addWidget(scan);
    fl->addWidget(_filterField, 1);
    fl->addWidget(_filterClear);
    return filterBox;
}

// The chip is built once and stays in the layout. Its close button only emits invoiceChipRemoved;
// the chip disappears when a later draw finds no invoice in the model.
QWidget* ReturnsDeskHeader::buildInvoiceChip() {
    const QColor accent = ModuleScreenChrome::invoiceAccent(_side);
    const AppStyleColors& colors = AppTheme::instance().colors();
    _invoiceChip = new QWidget(this);
    _invoiceChip->setObjectName(QStringLiteral("returnsDeskInvoiceChip"));
    _invoiceChip->setAttribute(Qt::WA_StyledBackground);
    _invoiceChip->setStyleSheet(QStringLiteral("QWidget#returnsDeskInvoiceChip{background:%1;border:1px solid %2;"
                                               "border-radius:16px;}")
                                    .arg(AppDesign::css(colors.surfaceSubtle), AppDesign::css(accent)));
    auto* cl = new QHBoxLayout(_invoiceChip);
    cl->setContentsMargins(10, 2, 4, 2);
    cl->setSpacing(4);
    auto* chipIcon = new QLabel(_invoiceChip);
    chipIcon->setPixmap(KitIcons::pixmap(QStringLiteral("receipt"), accent, 16));
    _invoiceChipText = new QLabel(_invoiceChip);
    _invoiceChipText->setObjectName(QStringLiteral("returnsDeskInvoiceChipText"));
    auto* chipClose = new QToolButton(_invoiceChip);
    chipClose->setObjectName(QStringLiteral("returnsDeskInvoiceChipRemove"));
    chipClose->setIcon(KitIcons::icon(QStringLiteral("close"), colors.textMuted, 14));
    chipClose->setAutoRaise(true);
    connect(chipClose, &QToolButton::clicked, this, &ReturnsDeskHeader::invoiceChipRemoved);
    cl->addWidget(chipIcon);
    cl->addWidget(_invoiceChipText);
    cl->addWidget(chipClose);
    return _invoiceChip;
}

// Two states steer the drawing and are asked for separately: a chosen partner colours the partner
// field and shows its mark, while a context opens the filter field. It can be called again at any
// time, as it only sets properties on widgets that exist.
void ReturnsDeskHeader::draw(const ReturnsDeskModel& model, const QString& title, const QString& subtitle) {
    const bool context = model.hasContext();
    const bool chosen = !model.partnerId().trimmed().isEmpty();
    const AppStyleColors& colors = AppTheme::instance().colors();
    _titleLabel->setText(title);
    _subtitleLabel->setText(subtitle);
    _partnerChosenMark->setVisible(chosen);
    // A chosen partner gives a teal fill, strong text and a 1.6px border; without one the field
    // has a subtle fill, muted text and a 1px border. The focus border is the same in both.
    _partnerField->setStyleSheet(
        QStringLiteral("QLineEdit{border-radius:12px;padding:0 8px;font-weight:700;background:%1;border:%2px solid %3;"
                       "color:%4;}QLineEdit:focus{border:1.6px solid %5;}")
            .arg(AppDesign::css(chosen ? colors.teal100 : colors.surfaceSubtle), chosen ? QStringLiteral("1.6")
                                                                                        : QStringLiteral("1"),
                 AppDesign::css(chosen ? colors.teal700 : colors.lineControl),
                 AppDesign::css(chosen ? colors.textStrong : colors.textMuted), AppDesign::css(colors.teal700)));
    _filterField->setEnabled(context);
    _filterClear->setEnabled(context);
    _filterField->setPlaceholderText(context ? L::rdFilterHint() : L::rdFilterHintIdle());
    // This runs on every draw, also on one caused by typing in the filter. The method returns
    // early on equal text, so the caret stays where the user is typing.
    setFilterText(model.filterText());
    const QString number = model.invoiceNumber();
    // Both the id and the number are needed: an open invoice without a number would give a chip
    // with nothing to name it.
    _invoiceChip->setVisible(!model.invoiceId().isEmpty() && !number.isEmpty());
    _invoiceChipText->setText(L::rdInvoiceChip(number));
}

QString ReturnsDeskHeader::partnerText() const { return _partnerField->text(); }

// setText raises textChanged but not textEdited, so no partnerTextEdited follows.
void ReturnsDeskHeader::setPartnerText(const QString& text) { _partnerField->setText(text); }

void ReturnsDeskHeader::setFilterText(const QString& text) {
    // Writing the same text again would still move the caret to the end of the field.
    if (_filterField->text() == text) {
        return;
    }
    // The signal is handled inside setText, before it returns, so the flag covers this write and
    // no later typing.
    _writingFilter = true;
    _filterField->setText(text);
    _writingFilter = false;
}

// Selects the partner field's text when it gains focus and reports when it has lost focus for
// good. The events are only observed: they go on to the base class and the field handles them as
// usual.
bool ReturnsDeskHeader::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _partnerField) {
        if (event->type() == QEvent::FocusIn) {
            // Selecting waits for the next turn of the event loop. A mouse click gives focus first
            // and places the caret after, which would undo a selection made at once.
            QTimer::singleShot(0, _partnerField, [f = QPointer<QLineEdit>(_partnerField)] {
                if (f) {
                    f->selectAll();
                }
            });
        } else if (event->type() == QEvent::FocusOut) {
            QPointer<ReturnsDeskHeader> self(this);
            // Focus that leaves and is back after 100 ms is found in the field at 160 ms, so
            // nothing is sent. With the header as its context, the timer does not fire once the
            // header is destroyed.
            QTimer::singleShot(160, this, [self] {
                if (self && !self->_partnerField->hasFocus()) {
                    emit self->partnerFieldLeft();
                }
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}
