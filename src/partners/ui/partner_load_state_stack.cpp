/*
 * Stacks three pages and shows one at a time: a progress ring, a load failure, and the widget
 * handed in by the caller. The stack loads nothing itself. Its owner calls showLoading, showError
 * or showContent as its load proceeds, and starts the load again when retryRequested arrives.
 */
#include "partners/ui/partner_load_state_stack.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/ui_style_tokens.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

// The content must not be null: addWidget makes it a child of the stack, which then deletes it.
// The ring shows until the owner says otherwise.
PartnerLoadStateStack::PartnerLoadStateStack(QWidget* content, QWidget* parent) : QStackedWidget(parent), _content(content) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    _loading = new QWidget(this);
    auto* l = new QVBoxLayout(_loading);
    l->addWidget(new ProgressRing(_loading), 0, Qt::AlignCenter);
    addWidget(_loading);

    _error = new QWidget(this);
    auto* e = new QVBoxLayout(_error);
    // Stretches of 1 above and 2 below put the message a third of the way down: of 300 spare
    // pixels, 100 go above it.
    e->addStretch(1);
    _errorText = new QLabel(_error);
    _errorText->setObjectName(QStringLiteral("partnerLoadError"));
    _errorText->setWordWrap(true);
    _errorText->setAlignment(Qt::AlignCenter);
    _errorText->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.formError)));
    e->addWidget(_errorText);
    auto* retry = new QPushButton(L::supplierReportRetry(), _error);
    retry->setObjectName(QStringLiteral("partnerLoadRetry"));
    UiStyleTokens::applyOutlinedButtonStyle(retry);
    // The click is only passed on, so the error page stays up until the owner switches it.
    connect(retry, &QPushButton::clicked, this, &PartnerLoadStateStack::retryRequested);
    e->addWidget(retry, 0, Qt::AlignCenter);
    e->addStretch(2);
    addWidget(_error);

    addWidget(_content);
    showLoading();
}

void PartnerLoadStateStack::showLoading() { setCurrentWidget(_loading); }

void PartnerLoadStateStack::showError(const QString& text) {
    _errorText->setText(L::suppliersLoadFailedRetry() + QStringLiteral("\n") + text);
    setCurrentWidget(_error);
}

void PartnerLoadStateStack::showContent() { setCurrentWidget(_content); }
bool PartnerLoadStateStack::isLoading() const { return currentWidget() == _loading; }
// The label keeps its last text after the page changes, so the visible page decides: off the error
// page the answer is empty.
QString PartnerLoadStateStack::errorText() const { return currentWidget() == _error ? _errorText->text() : QString(); }
