/*
 * Asks for a typed phrase before an erase and keeps the erase button locked until the text fits.
 * Each edit of the field runs refresh, which asks phraseMatches and sets the button and the error
 * line from the answer. The dialog erases nothing itself: it only ends as accepted, and confirm
 * hands the caller's function to WindowModal::ask for that case.
 */
#include "home/ui/factory_reset_confirm_dialog.h"
#include "ui_kit/window_modal.h"

#include "l10n/app_localizations.h"
#include "l10n/app_text_table.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/app_design.h"
#include "ui_kit/ui_style_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using L = AppLocalizations;

// The phrase and the flag belong together: the flag decides both how the phrase is compared and in
// which language the mismatch line appears.
FactoryResetConfirmDialog::FactoryResetConfirmDialog(const QString& phrase, bool english, QWidget* parent)
    : QDialog(parent), _phrase(phrase), _english(english) {
    setObjectName(QStringLiteral("factoryResetConfirmDialog"));
    setWindowTitle(L::factoryResetTitle());
    setModal(true);
    setMinimumWidth(420);
    setMaximumWidth(560);
    const QColor error = AppTheme::instance().themeData().scheme.error;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(40, 40));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(L::factoryResetTitle(), this);
    title->setObjectName(QStringLiteral("factoryResetTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: 800; color: %1;").arg(AppDesign::css(error)));
    layout->addWidget(title);
    auto* body = new QLabel(L::factoryResetBody(), this);
    body->setObjectName(QStringLiteral("factoryResetBody"));
    body->setWordWrap(true);
    layout->addWidget(body);
    layout->addSpacing(16);
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("factoryResetPhraseField"));
    _field->setAlignment(Qt::AlignCenter);
    // The placeholder shows the user what to type, but it is not part of text(), so the field
    // still counts as empty.
    _field->setPlaceholderText(phrase);
    _field->setAccessibleName(phrase);
    layout->addWidget(_field);
    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("factoryResetPhraseError"));
    _error->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(error)));
    _error->hide();
    layout->addWidget(_error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(L::cancel(), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    _erase = new QPushButton(L::factoryResetConfirmButton(), this);
    _erase->setObjectName(QStringLiteral("factoryResetEraseButton"));
    // Push buttons in a QDialog are auto-default unless told otherwise; switching it off keeps
    // Enter in the phrase field from pressing erase.
    _erase->setAutoDefault(false);
    // The background set here would hold for the disabled state too, so that state has its own
    // rule; without it a locked button would look ready.
    _erase->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 10px; padding: 8px 16px;"
                                         " font-weight: bold; } QPushButton:disabled { background: %3; }")
                              .arg(AppDesign::css(error), AppDesign::css(AppTheme::instance().themeData().scheme.onError),
                                   AppDesign::css(error, 0.35)));
    connect(_erase, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(_erase);
    layout->addLayout(buttons);
    connect(_field, &QLineEdit::textChanged, this, &FactoryResetConfirmDialog::refresh);
    // textChanged reports changes only, so the starting state is set by hand: nothing typed, erase
    // locked, error hidden.
    refresh();
    UiStyleTokens::rtlArabicShell(this);
}

// Both sides are trimmed first. With english true, " reset " against "RESET" becomes "RESET" on
// both sides and matches; with english false "reset" and "RESET" differ. The phrase needs more
// than blanks in it, as an empty one equals an empty field.
bool FactoryResetConfirmDialog::phraseMatches(const QString& input, const QString& phrase, bool english) {
    const QString typed = input.trimmed();
    const QString wanted = phrase.trimmed();
    if (english) {
        return typed.toUpper() == wanted.toUpper();
    }
    return typed == wanted;
}

// Three states follow from the text: blank locks erase and shows no error, wrong text locks erase
// and shows the error, and a match unlocks erase and hides the error.
void FactoryResetConfirmDialog::refresh() {
    const bool matches = phraseMatches(_field->text(), _phrase, _english);
    const bool typed = !_field->text().trimmed().isEmpty();
    _erase->setEnabled(matches);
    _error->setText(AppTextTable::text(AppTextKey::factoryResetPhraseMismatch,
                                       _english ? AppTextTable::Language::English : AppTextTable::Language::Arabic));
    _error->setVisible(typed && !matches);
}

// The phrase and the language flag are read at the same moment, so they fit each other for as long
// as the dialog is open.
void FactoryResetConfirmDialog::confirm(QWidget* parent, std::function<void()> yes) {
    WindowModal::ask(new FactoryResetConfirmDialog(L::factoryResetConfirmPhrase(), L::isEnglish(), parent),
                     std::move(yes));
}
