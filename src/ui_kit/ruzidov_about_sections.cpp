/*
 * Builds the about dialog's two link blocks and reports the links that fail to open. Both
 * constructors stack a heading and coloured buttons made by the helpers below, then connect the
 * clicks to their own open(). That hands the address and the stored opener to RuziDovAboutLinks
 * and emits openFailed with a localized message when the answer is false. Colours and texts are
 * read once, during construction; nothing here refreshes them later.
 */
#include "ui_kit/ruzidov_about_sections.h"

#include "ui_kit/app_design.h"

#include "ui_kit/app_theme.h"
#include "ui_kit/mobile_toolbar_layout.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;
using H = AppLocalizationsHome;

namespace {

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: 800; color: %1;")
                             .arg(AppTheme::instance().themeData().scheme.primary.name()));
    QFont f = label->font();
    // The spacing is absolute, so letters move 0.2 pixels closer whatever the font size.
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    label->setFont(f);
    return label;
}

// Makes a flat button whose icon and label share the onAccent colour, over a background the caller
// chooses. The radius goes into the sheet as pixels, and the padding as ready CSS text such as
// "10px 12px".
QPushButton* filled(const QString& icon, const QString& text, const QColor& color, QWidget* parent, int radius,
                    const QString& padding) {
    const QColor onAccent = AppTheme::instance().colors().onAccent;
    auto* b = new QPushButton(KitIcons::icon(icon, onAccent, 20), text, parent);
    b->setIconSize(QSize(20, 20));
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %4; border: none; border-radius: %2px;"
                                    " padding: %3; font-weight: 700; min-height: 0px; min-width: 0px; }")
                         .arg(color.name())
                         .arg(radius)
                         .arg(padding, AppDesign::css(onAccent)));
    return b;
}

} // namespace

RuziDovAboutDownloadsSection::RuziDovAboutDownloadsSection(RuziDovAboutLinks links, RuziDovAboutLinks::Opener opener,
                                                           QWidget* parent)
    : QWidget(parent), _links(std::move(links)), _opener(std::move(opener)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Automatic spacing is off, so the gaps come from the explicit addSpacing calls: 10 under the
    // heading and 8 above the website link.
    column->setSpacing(0);
    column->addWidget(heading(H::aboutDownloadsIntro(), this));
    column->addSpacing(10);
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    const AppStyleColors& colors = AppTheme::instance().colors();
    _desktop = filled(QStringLiteral("desktop"), H::aboutDownloadDesktop(), colors.aboutDesktopButton, this, 12,
                      QStringLiteral("10px 12px"));
    auto* mobile = filled(QStringLiteral("phone"), H::aboutDownloadMobile(), colors.aboutMobileButton, this,
                          12, QStringLiteral("10px 12px"));
    // Equal stretch factors share the row's spare width evenly between the two buttons.
    row->addWidget(_desktop, 1);
    row->addWidget(mobile, 1);
    column->addLayout(row);
    column->addSpacing(8);
    const QColor primary = AppTheme::instance().themeData().scheme.primary;
    auto* site = new QPushButton(KitIcons::icon(QStringLiteral("globe"), primary, 20), H::aboutDownloadPageLink(), this);
    site->setProperty("variant", "text");
    column->addWidget(site, 0, Qt::AlignHCenter);
    // The lambdas read _links at click time, which is why this section keeps its own copy of the
    // addresses.
    connect(_desktop, &QPushButton::clicked, this, [this]() { open(_links.windowsInstaller); });
    connect(mobile, &QPushButton::clicked, this, [this]() { open(_links.androidPackage); });
    connect(site, &QPushButton::clicked, this, [this]() { open(_links.website); });
}

// Shared by the three buttons and callable from outside. Success is silent; a refused address and
// a failed launch give the same message.
void RuziDovAboutDownloadsSection::open(const QString& address) {
    if (!RuziDovAboutLinks::openDownload(address, _opener)) {
        Q_EMIT openFailed(H::updateLaunchDownloadFailed());
    }
}

// Unlike the downloads section, this one does not store the links: each click handler carries its
// own address, so only the opener has to stay as a member.
RuziDovSocialLinksSection::RuziDovSocialLinksSection(RuziDovAboutLinks links, RuziDovAboutLinks::Opener opener,
                                                     QWidget* parent)
    : QWidget(parent), _opener(std::move(opener)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(heading(H::aboutSocialIntro(), this));
    column->addSpacing(10);
    struct Chip {
        QString label;
        QString icon;
        QColor color;
        QString address;
    };
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QList<Chip> chips = {
        {H::aboutSocialFacebook(), QStringLiteral("facebook"), colors.socialFacebook, links.facebook},
        {H::aboutSocialInstagram(), QStringLiteral("camera"), colors.socialInstagram, links.instagram},
        {H::aboutSocialTiktok(), QStringLiteral("music_note"), colors.socialTiktok, links.tiktok},
        {H::aboutSocialYoutube(), QStringLiteral("play"), colors.socialYoutube, links.youtube},
    };
    QList<QWidget*> buttons;
    for (const Chip& c : chips) {
        // Created without a parent, since the buttons are handed over as a list to the
        // MobileToolbarLayout below.
        auto* b = filled(c.icon, c.label, c.color, nullptr, 12, QStringLiteral("10px 12px"));
        // Copied into the lambda because c refers to an element of a local list that is gone when
        // the constructor returns.
        const QString address = c.address;
        connect(b, &QPushButton::clicked, this, [this, address]() { open(address); });
        buttons.append(b);
    }
    column->addWidget(new MobileToolbarLayout(buttons, Qt::AlignHCenter, false, this));
}

void RuziDovSocialLinksSection::open(const QString& address) {
    if (!RuziDovAboutLinks::openSocial(address, _opener)) {
        Q_EMIT openFailed(L::socialLinkOpenFailed());
    }
}
