#include "cash/ui/capital_screen.h"

#include "cash/ui/capital_snapshot_page.h"
#include "l10n/app_localizations.h"
#include "ui_kit/dialog_fit.h"

#include <QVBoxLayout>

using L = AppLocalizations;

CapitalScreen::CapitalScreen(AccountingService& service, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("capitalScreen"));
    setWindowTitle(L::capitalScreenTitle());
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    _page = new CapitalSnapshotPage(service, this);
    v->addWidget(_page);
    DialogFit::fit(this, QSize(960, 720));
}

void CapitalScreen::open(AccountingService& service, QWidget* parent) {
    CapitalScreen screen(service, parent);
    screen.exec();
}
