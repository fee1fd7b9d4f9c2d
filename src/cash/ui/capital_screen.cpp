/*
 * Wraps the capital page in a dialog with a title band and a close button. The right to see the
 * figures is checked in open(), not in the constructor, so callers go through open(). The page
 * takes the room under the band and starts its own reading when it is first shown, so nothing is
 * loaded while the window is being built.
 */
#include "cash/ui/capital_screen.h"

#include "cash/ui/capital_snapshot_page.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/language_followed_text.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"
#include "platform/process_memory_policy.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

CapitalScreen::CapitalScreen(AccountingService& service, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("capitalScreen"));
    ProcessMemoryPolicy::giveBackWhenDestroyed(this);
    LanguageFollowedText::windowTitle(this, &L::capitalScreenTitle);
    // The same lambda serves the language in force now and each later switch.
    const auto direction = [this] { setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft); };
    direction();
    LanguageFollowedText::onChange(this, direction);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // The window's band: the page itself has no title bar of its own.
    auto* band = DialogTitleBand::make(this, QStringLiteral("capitalBand"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(16, 10, 16, 10);
    auto* title = LanguageFollowedText::label(new QLabel(band), &L::capitalScreenTitle);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    row->addWidget(title);
    row->addStretch();
    auto* close = DialogTitleBand::outlinedButton(L::close(), band);
    close->setObjectName(QStringLiteral("capitalClose"));
    // Binding the caption lets the button follow a language switch; the text given at creation
    // would stay as it was.
    LanguageFollowedText::button(close, &L::close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    v->addWidget(band);

    _page = new CapitalSnapshotPage(service, this);
    v->addWidget(_page, 1);
    // At 960 wide the page has 924 left between its 18-pixel sides, enough for three figure cards
    // in a row.
    DialogFit::fit(this, QSize(960, 720));
}

CapitalScreen* CapitalScreen::open(AccountingService& service, QWidget* parent) {
    // Checked before anything is created, so a refused user gets the message and no window.
    if (!service.context().permissions().canViewFinancialReports()) {
        SnackBar::show(parent, L::reportsFinancialRefused(), SnackBar::Kind::Error);
        return nullptr;
    }
    auto* screen = new CapitalScreen(service, parent);
    WindowModal::open(screen);
    return screen;
}
