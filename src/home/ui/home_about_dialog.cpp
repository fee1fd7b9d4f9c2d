/*
 * Lays out the about box as a coloured header, two halves that scroll separately and one button.
 * run reads the program's version, builds the dialog with it and opens it over the parent; the
 * constructor does the rest from that version, the localized texts and the theme. Two small
 * helpers make the centred labels and the scroll areas.
 */
#include "home/ui/home_about_dialog.h"
#include "ui_kit/window_modal.h"

#include "foundation/local_timestamp.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "platform/package_info.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/ruzidov_about_sections.h"
#include "ui_kit/ruzidov_dialog_brand_banner.h"
#include "ui_kit/shell_fonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QLabel* centred(const QString& text, QWidget* parent, double scale = 1.0, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    ShellFonts::apply(l, scale, bold);
    return l;
}
// The scroll area takes ownership of the content. Give the content its layout before calling this,
// as QScrollArea expects; being resizable, it then follows the area's width and the labels can
// wrap.
QScrollArea* scrolled(QWidget* content, QWidget* parent) {
    auto* s = new QScrollArea(parent);
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setWidget(content);
    return s;
}
} // namespace

HomeAboutDialog::HomeAboutDialog(const QString& version, QWidget* parent) : QDialog(parent) {
    using H = AppLocalizationsHome;
    setObjectName(QStringLiteral("homeAboutDialog"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setWindowTitle(AppLocalizations::menuAbout());
    auto* outer = new QVBoxLayout(this);
    // No margin at the top and sides lets the header band reach the dialog's edges; the 12 at the
    // bottom keep the button off the border.
    outer->setContentsMargins(0, 0, 0, 12);
    auto* header = new QLabel(AppLocalizations::menuAbout(), this);
    header->setObjectName(QStringLiteral("aboutHeader"));
    header->setAlignment(Qt::AlignCenter);
    header->setMinimumHeight(48);
    ShellFonts::apply(header, 1.3, true);
    // The background comes from the fixed key "blue", so the band does not follow the seed colour
    // currently in use.
    header->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; }")
                              .arg(AppTheme::seedColorFor(QStringLiteral("blue")).name(),
                                   AppDesign::css(AppTheme::instance().colors().onAccent)));
    outer->addWidget(header);
    auto* halves = new QHBoxLayout;
    auto* first = new QWidget(this);
    auto* fl = new QVBoxLayout(first);
    fl->addWidget(new RuziDovDialogBrandBanner(120, first), 0, Qt::AlignHCenter);
    // A version of blanks only counts as empty, and then no label is made at all, so no gap is
    // left in the column.
    if (!version.trimmed().isEmpty()) {
        auto* chip = centred(H::aboutVersionLine(version.trimmed()), first, 0.95, true);
        chip->setObjectName(QStringLiteral("aboutVersion"));
        fl->addWidget(chip);
    }
    fl->addWidget(centred(H::aboutLeadLine(), first, 1.05, true));
    fl->addWidget(centred(H::aboutDescription(), first));
    // The year is read from the clock each time the dialog is built.
    fl->addWidget(centred(AppLocalizations::homeRightsReserved(LocalTimestamp::currentDateTime().date().year()), first, 0.8));
    fl->addStretch(1);
    auto* second = new QWidget(this);
    auto* sl = new QVBoxLayout(second);
    sl->addWidget(new RuziDovAboutDownloadsSection({}, RuziDovAboutLinks::systemOpener(), second));
    sl->addWidget(centred(H::aboutSupportIntro(), second, 1.0, true));
    sl->addWidget(new RuziDovSocialLinksSection({}, RuziDovAboutLinks::systemOpener(), second));
    sl->addStretch(1);
    // Both halves get stretch 1 and so share the width evenly; if the window is low, each scrolls
    // without moving the other.
    halves->addWidget(scrolled(first, this), 1);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::VLine);
    halves->addWidget(rule);
    halves->addWidget(scrolled(second, this), 1);
    outer->addLayout(halves, 1);
    auto* ok = new QPushButton(H::okGotIt(), this);
    ok->setObjectName(QStringLiteral("aboutOk"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(ok, 0, Qt::AlignHCenter);
    DialogFit::fit(this, QSize(880, 560));
}

// Reading the version may throw. The box is worth showing without it, so a failure of any kind
// becomes an empty version, which leaves out the version label.
void HomeAboutDialog::run(QWidget* parent) {
    QString version;
    try {
        version = PackageInfo::current().version.trimmed();
    } catch (...) {
        version.clear();
    }
    WindowModal::open(new HomeAboutDialog(version, parent));
}
