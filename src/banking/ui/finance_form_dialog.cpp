/*
 * Provides the shell that form dialogs fill: a header, a scrolling body and a row with Cancel and
 * Save. A form builds the shell from a Frame, adds its fields to bodyLayout(), sets its actions
 * and then calls fitToBody. Clicks look up the stored actions at that moment, so actions can be
 * set or replaced after construction.
 */
#include "banking/ui/finance_form_dialog.h"

#include "banking/ui/finance_dialog_header.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_soft_card.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

FinanceFormDialog::FinanceFormDialog(const Frame& frame, QWidget* parent) : QDialog(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("financeFormDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setWindowTitle(frame.title);
    const QSize room = DialogFit::room(parent);
    // The height is a share of the available room but at least 300. A room 800 high with the
    // default 0.86 gives 688; one 300 high would give 258, so 300 is used.
    setMaximumSize(frame.maxWidth, std::max(300, int(room.height() * frame.maxHeightShare)));
    // In a narrow room the minimum gives way: with 380 available it becomes 364 and not the
    // default 400.
    setMinimumWidth(std::min(frame.minWidth, room.width() - 16));
    setStyleSheet(FinanceHubUi::fieldStyle() +
                  QStringLiteral("QDialog { background: %1; }").arg(AppDesign::css(FinanceHubUi::pageBackground())));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    root->setSpacing(0);
    _header = new FinanceDialogHeader(frame.accent, FinanceDialogHeader::whiteWell(frame.icon, this), QString(),
                                      frame.title, this);
    _header->setSubtitle(frame.subtitle);
    root->addWidget(_header);

    // The call also sets _bodyLayout, its last argument. addHint and fitToBody depend on it and on
    // _body, taken from the scroll area next.
    _scroll = FinanceHubUi::pageColumn(this, QStringLiteral("financeFormBody"), QMargins(16, 12, 16, 12), _bodyLayout);
    _body = _scroll->widget();
    // Only the body stretches, so the header and the buttons stay in view while long content
    // scrolls.
    root->addWidget(_scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 0);
    _cancel = new QPushButton(L::finCancel(), this);
    _cancel->setObjectName(QStringLiteral("formCancel"));
    _cancel->setStyleSheet(QStringLiteral("QPushButton { background: %4; color: %1; border: 1px solid %2;"
                                          " border-radius: %3px; padding: 9px; }")
                               .arg(AppDesign::css(FinanceHubUi::strongText()),
                                    AppDesign::css(FinanceHubUi::fieldLineColor()))
                               .arg(AppDesign::borderRadiusControl)
                               .arg(AppDesign::css(colors.surfaceCard)));
    _save = new QPushButton(frame.saveLabel, this);
    _save->setObjectName(QStringLiteral("formSave"));
    // The accent appears twice, plain as %1 and with 0.45 as %3 for the disabled state, so a
    // disabled Save button looks different from an enabled one.
    _save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %4; border: none; border-radius: %2px;"
                                        " padding: 9px; font-weight: bold; }"
                                        "QPushButton:disabled { background: %3; }")
                             .arg(AppDesign::css(frame.accent))
                             .arg(AppDesign::borderRadiusControl)
                             .arg(AppDesign::css(frame.accent, 0.45))
                             .arg(AppDesign::css(colors.onAccent)));
    buttons->addWidget(_cancel, 1);
    buttons->addWidget(_save, 1);
    root->addLayout(buttons);

    // A cancel action replaces reject, so it has to close the dialog itself if it wants it closed.
    // That leaves room to ask a question first.
    auto cancel = [this] {
        if (_onCancel) {
            _onCancel();
        } else {
            reject();
        }
    };
    connect(_cancel, &QPushButton::clicked, this, cancel);
    connect(_header->closeButton(), &QToolButton::clicked, this, cancel);
    connect(_save, &QPushButton::clicked, this, [this] {
        if (_onSave) _onSave();
    });
}

// Call this after the body is filled, and again if its content grows, because it measures the
// layout as it stands.
void FinanceFormDialog::fitToBody() {
    // Wrapped labels need more height at a given width than the plain size hint tells, so the
    // larger of the two measures counts.
    const int wanted =
        std::max(_bodyLayout->sizeHint().height(), _bodyLayout->totalHeightForWidth(maximumWidth() - 24)) + 72;
    // With a maximum height of 688 the limit is 538. A body of 400 wants 472 and gets it; one of
    // 600 wants 672, is held to 538 and scrolls. The limit itself never drops below 160.
    _scroll->setMinimumHeight(std::min(wanted, std::max(160, maximumHeight() - 150)));
}

FinanceFormDialog::Hint FinanceFormDialog::addHint(const QColor& accent) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(FinanceHubUi::iconWell(accent, QStringLiteral("info"), 28, 16, content));
    Hint hint;
    hint.label = new QLabel(content);
    hint.label->setWordWrap(true);
    row->addWidget(hint.label, 1);
    // The card belongs to the body, and its place there depends on when addHint is called among
    // the other fields.
    hint.box = new FinanceSoftCard(content, FinanceHubUi::chosenChipColor(), 8, {}, _body);
    // A hidden box takes no room in the layout. The caller sets the label's text and shows the
    // box.
    hint.box->hide();
    _bodyLayout->addWidget(hint.box);
    return hint;
}
