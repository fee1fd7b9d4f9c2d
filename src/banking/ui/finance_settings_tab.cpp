/*
 * Builds the finance settings page from one snapshot of the store preferences and reports each
 * user change through a callback. A change carries just the one setting that was touched, so the
 * others are not written back. Nothing here stores a preference, and the alert day count on screen
 * is not updated after a click. The owner therefore has to build the tab again from the new
 * preferences to show them and to step further.
 */
#include "banking/ui/finance_settings_tab.h"

#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_section_title.h"
#include "banking/ui/finance_soft_card.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
QLabel* small(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(FinanceHubUi::mutedText())));
    return l;
}
// Makes a round button: the radius of 17 is half the fixed side of 34. The tip doubles as the
// accessible name, because the visible text is only a sign. The first arg call fills %1 to %3 and
// the second fills the remaining %4.
QToolButton* stepButton(const QString& sign, const QString& tip, QWidget* parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* b = new QToolButton(parent);
    b->setText(sign);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFixedSize(34, 34);
    b->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 17px; background: %4;"
                                    " font-size: 18px; font-weight: bold; color: %2; }"
                                    " QToolButton:disabled { color: %3; }")
                         .arg(AppDesign::css(FinanceHubUi::fieldLineColor()),
                              AppDesign::css(FinanceHubUi::focusBlue()), 
                              AppDesign::css(FinanceHubUi::lineColor()))
                         .arg(AppDesign::css(colors.surfaceCard)));
    return b;
}
// Takes a check box made without a parent and moves it into the new row, which then owns it. An
// empty subtitle adds no label, so no gap is left above the explanation.
QWidget* switchRow(QCheckBox* box, const QString& subtitle, const QString& explanation, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    box->setParent(w);
    box->setStyleSheet(QStringLiteral("QCheckBox { font-weight: bold; color: %1; }").arg(AppDesign::css(FinanceHubUi::strongText())));
    col->addWidget(box);
    if (!subtitle.isEmpty()) {
        col->addWidget(small(subtitle, w));
    }
    col->addWidget(small(explanation, w));
    return w;
}
} // namespace

FinanceSettingsTab::FinanceSettingsTab(const StoreUiPreferences& prefs, Change onChange, QWidget* parent)
    : QWidget(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("financeSettingsTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* col = nullptr;
    // The call sets the column pointer, which is null until then, so it must come before anything
    // is added to the page.
    outer->addWidget(FinanceHubUi::pageColumn(this, QStringLiteral("financeSettingsColumn"), QMargins(16, 14, 16, 16), col));
    // Wraps the callback so that an empty one is harmless. It holds a copy, and the connections
    // below copy it in turn, so they keep working after the constructor returns.
    auto change = [onChange](const StoreUiPreferences::Changes& c) {
        if (onChange) onChange(c);
    };
    // Clamps in 64 bits before narrowing to int, so a huge stored value cannot wrap around. A
    // stored 400 shows as 365 and a stored -3 as 0.
    const int n = int(std::clamp<qint64>(prefs.chequeAlertDaysBefore(), 0, 365));

    col->addWidget(new FinanceSectionTitle(L::setAlertsTitle(), colors.financeAttention, QStringLiteral("notifications")));
    auto* alert = new QWidget;
    auto* ar = new QHBoxLayout(alert);
    ar->setContentsMargins(0, 0, 0, 0);
    auto* text = new QVBoxLayout;
    auto* title = new QLabel(L::setAlertBefore(), alert);
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(AppDesign::css(FinanceHubUi::strongText())));
    text->addWidget(title);
    auto* hint = small(L::setAlertHint(n), alert);
    hint->setObjectName(QStringLiteral("alertHint"));
    text->addWidget(hint);
    ar->addLayout(text, 1);
    _minus = stepButton(QStringLiteral("−"), L::setDecrease(), alert);
    _minus->setObjectName(QStringLiteral("alertDecrease"));
    // Each step button is off at its own end of the range: at 0 only the increase works, at 365
    // only the decrease.
    _minus->setEnabled(n > 0);
    _days = new QLabel(QString::number(n), alert);
    _days->setObjectName(QStringLiteral("alertDays"));
    _days->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; padding: 0 6px;"));
    auto* unit = new QLabel(L::setDayUnit(), alert);
    _plus = stepButton(QStringLiteral("+"), L::setIncrease(), alert);
    _plus->setObjectName(QStringLiteral("alertIncrease"));
    _plus->setEnabled(n < 365);
    ar->addWidget(_minus);
    ar->addWidget(_days);
    ar->addWidget(unit);
    ar->addWidget(_plus);
    // The step starts from the count captured at construction, not from the label. From 7 this
    // sends 6, and a second click on the same tab sends 6 again.
    connect(_minus, &QToolButton::clicked, this, [change, n] {
        StoreUiPreferences::Changes c;
        c.chequeAlertDaysBefore = std::clamp(n - 1, 0, 365);
        change(c);
    });
    // Same rule upwards: from 7 it sends 8. The clamp keeps the value within 0 to 365 by itself,
    // without relying on the disabled state.
    connect(_plus, &QToolButton::clicked, this, [change, n] {
        StoreUiPreferences::Changes c;
        c.chequeAlertDaysBefore = std::clamp(n + 1, 0, 365);
        change(c);
    });
    col->addWidget(new FinanceSoftCard(alert));

    col->addWidget(new FinanceSectionTitle(L::setPostingTitle(), FinanceHubUi::kindAccent(FinanceAccountKind::Bank),
                                           QStringLiteral("bank")));
    auto* posting = new QWidget;
    auto* pr = new QVBoxLayout(posting);
    pr->setContentsMargins(0, 0, 0, 0);
    _onClear = new QRadioButton(L::setOnClear(), posting);
    _onClear->setObjectName(QStringLiteral("postingOnClear"));
    _onIssue = new QRadioButton(L::setOnIssue(), posting);
    _onIssue->setObjectName(QStringLiteral("postingOnIssue"));
    auto* group = new QButtonGroup(posting);
    group->addButton(_onClear);
    group->addButton(_onIssue);
    // Any stored mode other than "onIssue" selects posting on clearing, so an unknown or empty
    // value still leaves one choice marked.
    const bool onIssue = prefs.chequeBankPostingMode() == QLatin1String("onIssue");
    (onIssue ? _onIssue : _onClear)->setChecked(true);
    pr->addWidget(_onClear);
    pr->addWidget(_onIssue);
    pr->addWidget(small(L::setPostingExplain(), posting));
    // A radio button also reports a click when it is already selected. Comparing with the mode the
    // tab was built from stops such a click from sending a change that alters nothing.
    const auto mode = [change, onIssue](bool wantIssue) {
        if (wantIssue == onIssue) {
            return;
        }
        StoreUiPreferences::Changes c;
        c.chequeBankPostingMode = wantIssue ? QStringLiteral("onIssue") : QStringLiteral("onClear");
        change(c);
    };
    // Listens to clicks, not toggles: one switch toggles both buttons, while a click comes only
    // from the one the user pressed.
    connect(_onClear, &QRadioButton::clicked, this, [mode] { mode(false); });
    connect(_onIssue, &QRadioButton::clicked, this, [mode] { mode(true); });
    col->addWidget(new FinanceSoftCard(posting));

    col->addWidget(new FinanceSectionTitle(L::setCashTitle(), colors.financeCheque, QStringLiteral("point_of_sale")));
    _chequeCash = new QCheckBox(L::setChequeCash());
    _chequeCash->setObjectName(QStringLiteral("chequeCashSwitch"));
    // The stored state is set before the signal is connected. The other way round, a stored "on"
    // would toggle the new box and send a change while the page is still being built.
    _chequeCash->setChecked(prefs.postCheckPaymentsToCashBox());
    connect(_chequeCash, &QCheckBox::toggled, this, [change](bool on) {
        StoreUiPreferences::Changes c;
        c.postCheckPaymentsToCashBox = on;
        change(c);
    });
    col->addWidget(new FinanceSoftCard(switchRow(_chequeCash, L::setChequeCashHint(), L::setChequeCashExplain(), nullptr)));
    _cardCash = new QCheckBox(L::setCardCash());
    _cardCash->setObjectName(QStringLiteral("cardCashSwitch"));
    // Set before connecting for the same reason as the switch above.
    _cardCash->setChecked(prefs.postBankPaymentsToCashBox());
    connect(_cardCash, &QCheckBox::toggled, this, [change](bool on) {
        StoreUiPreferences::Changes c;
        c.postBankPaymentsToCashBox = on;
        change(c);
    });
    col->addWidget(new FinanceSoftCard(switchRow(_cardCash, QString(), L::setCardCashExplain(), nullptr)));
    // The stretch takes the spare height, so the cards stay together at the top of a tall window.
    col->addStretch(1);
}
