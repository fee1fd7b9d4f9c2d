/*
 * Builds a small modal message whose kind decides its colour, title and icon. The header's close
 * button rejects the dialog and the OK button accepts it, but show() returns nothing, so callers
 * of show() do not learn which was used.
 */
#include "banking/ui/finance_notice_dialog.h"

#include "banking/ui/finance_dialog_header.h"
#include "banking/ui/finance_hub_ui.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

FinanceNoticeDialog::FinanceNoticeDialog(const QString& message, Kind kind, QWidget* parent) : QDialog(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("financeNoticeDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    // The width stays between 320 and 400; a longer message wraps and makes the dialog taller.
    setMaximumWidth(400);
    setMinimumWidth(320);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(AppDesign::css(FinanceHubUi::pageBackground())));
    // Info is the last branch of this choice and of the next two. A kind added to the enum would
    // therefore look like an information notice until all three get a branch for it.
    const QColor color = kind == Kind::Success ? FinanceHubUi::incomingColor()
                         : kind == Kind::Error ? FinanceHubUi::outgoingColor()
                                               : FinanceHubUi::focusBlue();
    const QString title = kind == Kind::Success ? L::finNoticeSuccess()
                          : kind == Kind::Error ? L::finNoticeError()
                                                : L::finNoticeInfo();
    const QString icon = kind == Kind::Success ? QStringLiteral("check_circle")
                         : kind == Kind::Error ? QStringLiteral("error")
                                               : QStringLiteral("info");
    setWindowTitle(title);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    // The caption is left empty, so the header carries the title alone.
    auto* header = new FinanceDialogHeader(color, FinanceDialogHeader::whiteWell(icon, this), QString(), title, this);
    header->setObjectName(QStringLiteral("noticeHeader"));
    header->titleLabel()->setObjectName(QStringLiteral("noticeTitle"));
    connect(header->closeButton(), &QToolButton::clicked, this, &QDialog::reject);
    root->addWidget(header);
    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("noticeMessage"));
    text->setWordWrap(true);
    // Leading follows the layout direction, which puts the message at the right here.
    text->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    text->setContentsMargins(16, 12, 16, 12);
    root->addWidget(text);
    auto* ok = new QPushButton(L::finOk(), this);
    ok->setObjectName(QStringLiteral("noticeOk"));
    // arg() fills the lowest marker first: the colour goes to %1, the radius to %2 and the text
    // colour to %3, whatever their places in the string.
    ok->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %3; border: none; border-radius: %2px;"
                                     " padding: 8px; font-weight: bold; }")
                          .arg(AppDesign::css(color))
                          .arg(AppDesign::borderRadiusControl)
                          .arg(AppDesign::css(colors.onAccent)));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* bl = new QHBoxLayout;
    bl->setContentsMargins(16, 0, 16, 0);
    bl->addWidget(ok);
    root->addLayout(bl);
}

// This static function hides QWidget::show(), so a plain show() without arguments does not compile
// on this type. Use this call, which builds the dialog and opens it through WindowModal.
void FinanceNoticeDialog::show(QWidget* parent, const QString& message, Kind kind) {
    WindowModal::open(new FinanceNoticeDialog(message, kind, parent));
}
