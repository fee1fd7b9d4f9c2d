/*
 * Asks the user to confirm saving a price quote and turns the dialog's result into a bool. The
 * buttons do no more than accept or reject; ask() creates the dialog, hands it to WindowModal and
 * passes the outcome on to the caller's function.
 */
#include "invoicing/ui/price_quote_save_question.h"

#include "l10n/app_localizations.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

PriceQuoteSaveQuestion::PriceQuoteSaveQuestion(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("priceQuoteSaveQuestion"));
    setModal(true);
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setWindowTitle(L::txPriceQuoteSaveConfirmTitle());
    setMinimumWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 16);
    column->setSpacing(12);
    auto* title = new QLabel(L::txPriceQuoteSaveConfirmTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size:15pt;font-weight:800;"));
    auto* body = new QLabel(L::txPriceQuoteSaveConfirmBody(), this);
    body->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(body);
    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton(L::cancel(), this);
    cancel->setObjectName(QStringLiteral("quoteSaveCancel"));
    // Neither button is auto default, so Enter does not answer the question by accident.
    cancel->setAutoDefault(false);
    auto* save = new QPushButton(L::txPriceQuoteSave(), this);
    save->setObjectName(QStringLiteral("quoteSaveConfirm"));
    save->setAutoDefault(false);
    UiStyleTokens::applyPrimaryButtonStyle(save);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(save);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
}

void PriceQuoteSaveQuestion::ask(QWidget* parent, std::function<void(bool save)> answered) {
    WindowModal::open(new PriceQuoteSaveQuestion(parent), [answered = std::move(answered)](int result) {
        // An empty function is allowed, and the answer is then dropped.
        if (answered) {
            // Just the save button gives Accepted, so Cancel and Escape both arrive as false.
            answered(result == QDialog::Accepted);
        }
    });
}
