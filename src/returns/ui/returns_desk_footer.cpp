/*
 * Builds two rows of controls once and then redraws them from the model. The upper row holds the
 * reason chips and the refund switch, the lower one the cart's summary and the save button. Clicks
 * leave the model alone and go out as signals; the next draw sets the chips, the switch and the
 * button to what the model says. Reasons are known by their text alone, which is at once the
 * chip's label, the value sent and the value compared.
 */
#include "returns/ui/returns_desk_footer.h"

#include "l10n/app_localizations.h"
#include "returns/returns_desk_model.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/ui_style_tokens.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

ReturnsDeskFooter::ReturnsDeskFooter(DocumentSide side, EditorMoneyFormat money, QWidget* parent)
    : QWidget(parent), _money(std::move(money)), _side(side) {
    const QColor accent = ModuleScreenChrome::invoiceAccent(side);
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("returnsDeskFooter"));
    // A QWidget subclass paints the background and border of its style sheet only with this
    // attribute set.
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the top border is not handed down to the labels and
    // buttons inside.
    setStyleSheet(
        QStringLiteral("QWidget#returnsDeskFooter{background:%1;border-top:1px solid %2;}")
            .arg(AppDesign::css(ModuleScreenChrome::invoiceFooterBg(side)), AppDesign::css(colors.lineSoft)));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 8, 14, 10);
    v->setSpacing(8);
    const QString chipCss =
        QStringLiteral("QPushButton{border:1px solid %1;border-radius:14px;padding:4px 12px;"
                       "background:%2;color:%3;}"
                       "QPushButton:checked{background:%4;color:%5;border-color:%4;}")
            .arg(AppDesign::css(ModuleScreenChrome::invoiceFooterChipBorder(side)),
                 AppDesign::css(colors.surfaceCard), AppDesign::css(colors.textStrong),
                 AppDesign::css(accent), AppDesign::css(colors.onAccent));
    auto* first = new QHBoxLayout;
    // The stretch gives the chips all the spare width, while the refund switch keeps its own size.
    first->addWidget(buildReasons(chipCss), 1);
    first->addSpacing(8);
    first->addWidget(buildRefund());
    v->addLayout(first);

    auto* second = new QHBoxLayout;
    _summary = new QLabel(this);
    _summary->setObjectName(QStringLiteral("returnsDeskFooterSummary"));
    _summary->setStyleSheet(QStringLiteral("font-weight:800;color:%1;").arg(AppDesign::css(colors.textStrong)));
    _save = new QPushButton(this);
    _save->setObjectName(QStringLiteral("returnsDeskSave"));
    _save->setMinimumHeight(42);
    // In a dialog, push buttons are auto-default, and Enter in a text field could press one. It is
    // switched off here and on the chips and refund buttons too.
    _save->setAutoDefault(false);
    UiStyleTokens::applyPrimaryButtonStyle(_save);
    connect(_save, &QPushButton::clicked, this, &ReturnsDeskFooter::savePressed);
    second->addWidget(_summary, 1);
    second->addSpacing(12);
    second->addWidget(_save);
    v->addLayout(second);
}

// draw looks for the model's reason in this list by exact text, so a reworded entry no longer
// matches returns that carry the old wording; their reason then shows in the extra chip.
QStringList ReturnsDeskFooter::reasons() {
    return {L::rdReasonChange(),    L::rdReasonDamaged(), L::rdReasonInvoiceError(),
            L::rdReasonWrongItem(), L::rdReasonExcess(),  L::rdReasonOther()};
}

// The chips sit in one strip that scrolls sideways when they need more width than the row has. The
// extra chip comes after the fixed ones and is filled by draw.
QWidget* ReturnsDeskFooter::buildReasons(const QString& chipCss) {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("returnsDeskReasons"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(56);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    _reasonStrip = new QWidget(scroll);
    _reasonStrip->setObjectName(QStringLiteral("returnsDeskReasonStrip"));
    _reasonStrip->setStyleSheet(QStringLiteral("QWidget#returnsDeskReasonStrip{background:transparent;}"));
    _reasonLayout = new QHBoxLayout(_reasonStrip);
    _reasonLayout->setContentsMargins(0, 0, 0, 0);
    _reasonLayout->setSpacing(6);
    for (const QString& r : reasons()) {
        auto* chip = new QPushButton(r, _reasonStrip);
        chip->setObjectName(QStringLiteral("returnsDeskReasonChip"));
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        chip->setStyleSheet(chipCss);
        // The text is captured by value, because the list from reasons() is gone when the loop
        // ends.
        connect(chip, &QPushButton::clicked, this, [this, r] { emit reasonChosen(r); });
        _reasonLayout->addWidget(chip);
    }
    _editReasonChip = new QPushButton(_reasonStrip);
    // It shares the fixed chips' object name, so the lookups in draw and reasonChips find it along
    // with them.
    _editReasonChip->setObjectName(QStringLiteral("returnsDeskReasonChip"));
    _editReasonChip->setCheckable(true);
    _editReasonChip->setAutoDefault(false);
    _editReasonChip->setStyleSheet(chipCss);
    // The text is read at the click, not captured, since draw changes it from one return to the
    // next.
    connect(_editReasonChip, &QPushButton::clicked, this, [this] { emit reasonChosen(_editReasonChip->text()); });
    _reasonLayout->addWidget(_editReasonChip);
    _reasonLayout->addStretch(1);
    scroll->setWidget(_reasonStrip);
    return scroll;
}

// Two checkable buttons in an exclusive group act as one switch, so checking either releases the
// other. The group's ids carry the meaning: 0 is cash and 1 is account, here and in draw.
QWidget* ReturnsDeskFooter::buildRefund() {
    const QColor accent = ModuleScreenChrome::invoiceAccent(_side);
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* refund = new QWidget(this);
    auto* rl = new QHBoxLayout(refund);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(0);
    _refundGroup = new QButtonGroup(refund);
    _refundGroup->setExclusive(true);
    const QString segCss = QStringLiteral("QPushButton{border:1px solid %1;padding:6px 16px;background:%2;color:%3;}"
                                          "QPushButton:checked{background:%4;color:%5;}")
                               .arg(AppDesign::css(accent), AppDesign::css(colors.surfaceCard),
                                    AppDesign::css(colors.textStrong), AppDesign::css(accent),
                                    AppDesign::css(colors.onAccent));
    auto* cash = new QPushButton(L::rdRefundCash(), refund);
    cash->setObjectName(QStringLiteral("returnsDeskRefundCash"));
    auto* account = new QPushButton(L::rdRefundAccount(), refund);
    account->setObjectName(QStringLiteral("returnsDeskRefundAccount"));
    for (QPushButton* b : {cash, account}) {
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setStyleSheet(segCss);
        rl->addWidget(b);
    }
    _refundGroup->addButton(cash, 0);
    _refundGroup->addButton(account, 1);
    // idClicked follows clicks only. The setChecked in draw does not raise it, so drawing never
    // reports a refund choice.
    connect(_refundGroup, &QButtonGroup::idClicked, this, [this](int id) { emit refundChosen(id == 1); });
    return refund;
}

QList<QPushButton*> ReturnsDeskFooter::reasonChips() const {
    QList<QPushButton*> out;
    for (QPushButton* b : _reasonStrip->findChildren<QPushButton*>(QStringLiteral("returnsDeskReasonChip"))) {
        // isHidden is true only for a chip that is itself hidden. isVisible would also fail for
        // every chip while the footer is not yet on screen.
        if (!b->isHidden()) {
            out << b;
        }
    }
    // Sorted by place in the layout, so the result follows what the user sees and not the order of
    // the child list.
    std::sort(out.begin(), out.end(), [this](QPushButton* a, QPushButton* b) {
        return _reasonLayout->indexOf(a) < _reasonLayout->indexOf(b);
    });
    return out;
}

void ReturnsDeskFooter::draw(const ReturnsDeskModel& model, bool saving) {
    const ReturnsDeskCart& cart = model.cart();
    _summary->setText(cart.isEmpty() ? L::rdNoLines()
                                     : L::rdSummary(cart.productCount(), static_cast<qint64>(cart.lines().size()),
                                                    BidiText::amountUnit(_money.format(cart.total(), Qt::RightToLeft), Qt::RightToLeft)));
    const QString reason = model.reason();
    // A reason such as "late delivery", found in no fixed chip, shows the extra chip with that
    // text. An empty reason or a fixed one hides it and clears its text.
    const bool own = !reason.isEmpty() && !reasons().contains(reason);
    _editReasonChip->setVisible(own);
    _editReasonChip->setText(own ? reason : QString());
    for (QPushButton* chip : _reasonStrip->findChildren<QPushButton*>(QStringLiteral("returnsDeskReasonChip"))) {
        // A click toggles a checkable chip by itself, and this puts it right. The isHidden test
        // matters when no reason is set: the hidden chip's empty text equals the empty reason and
        // would be checked.
        chip->setChecked(!chip->isHidden() && chip->text() == reason);
    }
    _refundGroup->button(model.refundToAccount() ? 1 : 0)->setChecked(true);
    const QColor onAccent = AppTheme::instance().colors().onAccent;
    if (saving) {
        _save->setText(L::rdSaving());
        _save->setIcon(KitIcons::icon(QStringLiteral("refresh"), onAccent, 18));
    } else {
        _save->setText(model.isEditing() ? L::rdSaveEdit() : L::rdConfirm());
        _save->setIcon(KitIcons::icon(QStringLiteral("check_circle"), onAccent, 18));
    }
    // Off during a save, so a second press cannot start another, and off while there is nothing to
    // return.
    _save->setEnabled(!saving && !cart.isEmpty());
}
