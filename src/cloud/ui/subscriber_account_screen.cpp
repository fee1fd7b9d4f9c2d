/*
 * Builds the account dialog as a fixed title bar over a scroll area whose content is replaced
 * whole on each session change. The constructor makes the frame and calls rebuild(), which asks
 * the manager for the session and installs either the signed-in cards or the sign-in panel.
 * Signing out runs from the button through confirmAndSignOut(), the question box and signOut().
 * They share _signingOut with the page builder, so a second request is dropped while one is
 * running. The answer comes later and the logout runs outside handlers, so these steps watch the
 * screen through a QPointer before touching its members again.
 */
#include "cloud/ui/subscriber_account_screen.h"

#include "cloud/ui/cloud_auth_look.h"
#include "storage/user_error_text.h"

#include "cloud/subscriber_session_manager.h"
#include "cloud/ui/sign_in_or_register_panel.h"
#include "l10n/app_localizations.h"
#include "l10n/international_dial.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/country_flag.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/window_modal.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

// The manager is held by reference and must outlive the screen. The bar is built once here; later
// changes replace only what is inside _scroll.
SubscriberAccountScreen::SubscriberAccountScreen(SubscriberSessionManager& manager, AccountingService* service,
                                                 std::function<void()> onSignedOut, QWidget* parent)
    : QDialog(parent), _manager(manager), _service(service), _onSignedOut(std::move(onSignedOut)) {
    setObjectName(QStringLiteral("subscriberAccountScreen"));
    setWindowTitle(L::subscriberAccountTitle());
    // Set before rebuild(), because the page builder reads layoutDirection() to place the flag and
    // to align the labels.
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    const AppThemeData theme = AppTheme::instance().themeData();
    DialogFit::fit(this, DialogFit::room(parent) * 0.94);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("subscriberAccountBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#subscriberAccountBar { background: %1; } QLabel { color: %2; }")
                           .arg(AppDesign::css(theme.scheme.primary), AppDesign::css(theme.scheme.onPrimary)));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("subscriberAccountBack"));
    DialogTitleBand::makeBack(back, theme.scheme.onPrimary);
    back->setToolTip(L::close());
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &QDialog::reject);
    barRow->addWidget(back);
    auto* title = new QLabel(L::subscriberAccountTitle(), bar);
    ShellFonts::apply(title, 1.25, true);
    barRow->addWidget(title, 1);
    outer->addWidget(bar);
    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(_scroll, 1);
    // rebuild() needs _scroll, so both the connection and the first call come after the scroll
    // area exists.
    connect(&_manager, &SubscriberSessionManager::sessionChanged, this, &SubscriberAccountScreen::rebuild);
    rebuild();
}

// Falls back from the trimmed full name to the part of the e-mail before the first @. With @ at
// index 4 the first four characters are kept; without an @ the whole text is used. The result is
// empty when both fields are blank or the e-mail starts with @, and callers must cope with that.
QString SubscriberAccountScreen::displayName(const SubscriberAuthSession& s) {
    const QString name = s.fullName.trimmed();
    if (!name.isEmpty()) {
        return name;
    }
    const QString email = s.email.trimmed();
    const int at = email.indexOf(QLatin1Char('@'));
    return at >= 0 ? email.left(at) : email;
}

QString SubscriberAccountScreen::initialOf(const QString& name) {
    if (name.isEmpty()) {
        return QStringLiteral("?");
    }
    // Works on code points, not on QChar units, so a first character stored as a surrogate pair is
    // not cut in half.
    const QList<uint> points = name.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), 1).toUpper();
}

// The e-mail row is present even without an e-mail, while the phone row is left out when there is
// no number, so the card has one or two rows.
QList<SubscriberAccountScreen::InfoRow> SubscriberAccountScreen::detailRows(const SubscriberAuthSession& s) {
    QList<InfoRow> rows;
    const QString email = s.email.trimmed();
    // The dash only fills the gap: copyable is false in that case, so it gets no copy button.
    rows.append({QStringLiteral("person"), L::voucherFieldEmail(), email.isEmpty() ? QStringLiteral("—") : email,
                 !email.isEmpty(), false});
    const QString phone = s.phone.trimmed();
    if (!phone.isEmpty()) {
        const QString dial = s.dialCode.trimmed();
        // A dial code of +20 and a number 100 give "+20 100". The copy button later takes this
        // same joined text, including the space.
        rows.append({QStringLiteral("phone"), L::subscriberAccountFieldPhone(),
                     dial.isEmpty() ? phone : dial + QLatin1Char(' ') + phone, true, true});
    }
    return rows;
}

void SubscriberAccountScreen::rebuild() {
    // Both pointers lead into the body that is about to go. The builder sets the one that belongs
    // to its page, so the other stays null and panel() and signOutButton() return nothing stale.
    _panel = nullptr;
    _signOut = nullptr;
    const auto& session = _manager.session();
    _signedIn = session.has_value();
    QWidget* body = session ? buildSignedIn(*session) : buildNoSession();
    // takeWidget() hands the old body back to us. Leaving it in place would make setWidget()
    // delete it at once, while one of its own widgets may still be handling the event that changed
    // the session; deleteLater() waits until that is over.
    if (QWidget* old = _scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    _scroll->setWidget(body);
}

// Returns a page without a parent; rebuild() gives it to the scroll area, which then owns it. The
// session is read only while building, so a changed profile shows up through a new page.
QWidget* SubscriberAccountScreen::buildSignedIn(const SubscriberAuthSession& s) {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("subscriberSignedInBody"));
    auto* pageCol = new QVBoxLayout(page);
    pageCol->setContentsMargins(16, 20, 16, 24);
    auto* column = new QWidget(page);
    column->setMinimumWidth(280);
    column->setMaximumWidth(720);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    // Header card.
    auto* hero = new QFrame(column);
    hero->setObjectName(QStringLiteral("subscriberHeroCard"));
    hero->setStyleSheet(QStringLiteral("QFrame#subscriberHeroCard { border-radius: 20px; background: qlineargradient("
                                       "x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2); } QLabel { color: %3; }")
                            .arg(AppDesign::css(theme.scheme.primary), AppDesign::css(theme.scheme.tertiary),
                                 AppDesign::css(theme.scheme.onPrimary)));
    auto* heroRow = new QHBoxLayout(hero);
    heroRow->setContentsMargins(20, 20, 20, 20);
    heroRow->setSpacing(16);
    const QString name = displayName(s);
    auto* avatarBox = new QWidget(hero);
    // The box is 8 pixels larger than the 64 pixel circle in it, which leaves room for the flag to
    // hang over the edge. The radius of 32 below is half of 64 and must change with it.
    avatarBox->setFixedSize(72, 72);
    auto* avatar = new QLabel(initialOf(name), avatarBox);
    avatar->setObjectName(QStringLiteral("subscriberInitial"));
    avatar->setGeometry(0, 0, 64, 64);
    avatar->setAlignment(Qt::AlignCenter);
    ShellFonts::apply(avatar, 1.6, true);
    avatar->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 3px solid %3; border-radius: 32px; }")
                              .arg(AppDesign::css(theme.scheme.surface), AppDesign::css(theme.scheme.primary),
                                   AppDesign::css(theme.scheme.onPrimary)));
    const QString dial = s.dialCode.trimmed();
    // A dial code that matches no country gets no flag, rather than a blank badge.
    if (!dial.isEmpty() && countryFromDial(dial)) {
        auto* flag = new CountryFlag(dial, 24, 2.5, avatarBox);
        flag->setObjectName(QStringLiteral("subscriberFlag"));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Qt mirrors layouts but not positions set by hand, so the side is chosen here: x is 44
        // for left-to-right and 0 for right-to-left.
        flag->move(rtl ? 0 : 44, 44);
    }
    heroRow->addWidget(avatarBox);
    auto* nameLabel = new QLabel(name.isEmpty() ? L::subscriberAccountFieldName() : name, hero);
    nameLabel->setObjectName(QStringLiteral("subscriberName"));
    ShellFonts::apply(nameLabel, 1.5, true);
    nameLabel->setMinimumWidth(0);
    // With the Ignored policy the text width does not count in the layout, so a very long name is
    // cut instead of widening the card.
    nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    CloudAuthLook::alignToReadingStart(nameLabel, layoutDirection());
    heroRow->addWidget(nameLabel, 1);
    col->addWidget(hero);

    // Details card.
    auto* info = new QFrame(column);
    info->setObjectName(QStringLiteral("subscriberInfoCard"));
    info->setStyleSheet(QStringLiteral("QFrame#subscriberInfoCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
                            .arg(AppDesign::css(theme.colors.surfaceCard), AppDesign::css(theme.scheme.outlineVariant)));
    auto* infoCol = new QVBoxLayout(info);
    infoCol->setContentsMargins(14, 8, 14, 8);
    const auto rows = detailRows(s);
    for (int i = 0; i < rows.size(); ++i) {
        const InfoRow& r = rows[i];
        // The line goes before each row but the first, so two rows have one line between them and
        // a single row has none.
        if (i > 0) {
            auto* line = new QFrame(info);
            line->setObjectName(QStringLiteral("subscriberInfoDivider"));
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppDesign::css(theme.scheme.outlineVariant)));
            infoCol->addWidget(line);
        }
        auto* rowBox = new QWidget(info);
        rowBox->setObjectName(QStringLiteral("subscriberInfoRow"));
        auto* row = new QHBoxLayout(rowBox);
        row->setContentsMargins(0, 6, 0, 6);
        auto* icon = new QLabel(rowBox);
        icon->setPixmap(KitIcons::pixmap(r.icon, theme.scheme.primary, 22, devicePixelRatioF()));
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        auto* caption = new QLabel(r.label, rowBox);
        caption->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(theme.mutedText())));
        texts->addWidget(caption);
        auto* value = new QLabel(r.value, rowBox);
        value->setObjectName(QStringLiteral("subscriberInfoValue"));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont f = value->font();
        f.setBold(true);
        // The number is forced left-to-right so that the dial code stays in front of it on a
        // right-to-left screen.
        if (r.monospace) {
            f.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
            value->setLayoutDirection(Qt::LeftToRight);
        }
        value->setFont(f);
        // Passes the direction of the screen, not of the label, which may just have been turned
        // left-to-right; the phone thus starts on the same side as the e-mail.
        CloudAuthLook::alignToReadingStart(value, layoutDirection());
        texts->addWidget(value);
        row->addLayout(texts, 1);
        if (r.copyable && !r.value.isEmpty()) {
            auto* copy = new QToolButton(rowBox);
            copy->setObjectName(QStringLiteral("subscriberCopy"));
            copy->setIcon(KitIcons::icon(QStringLiteral("content_copy"), theme.scheme.primary, 20));
            copy->setToolTip(L::subscriberAccountCopyTooltip());
            copy->setAutoRaise(true);
            // A copy for the lambda, since r refers to a list that is gone by the time of a click.
            const QString text = r.value;
            connect(copy, &QToolButton::clicked, this, [this, text]() {
                QGuiApplication::clipboard()->setText(text);
                SnackBar::show(this, L::subscriberAccountCopiedToClipboard());
            });
            row->addWidget(copy);
        }
        infoCol->addWidget(rowBox);
    }
    col->addWidget(info);

    // Footer.
    auto* hint = new QLabel(L::subscriberAccountSignOutHint(), column);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(theme.mutedText())));
    ShellFonts::apply(hint, 0.9);
    col->addWidget(hint);
    _signOut = new QPushButton(L::subscriberAccountActionSignOut(), column);
    _signOut->setObjectName(QStringLiteral("subscriberSignOut"));
    _signOut->setMinimumHeight(44);
    _signOut->setIcon(KitIcons::icon(QStringLiteral("arrow_back"), theme.colors.errorStrong, 20, layoutDirection()));
    _signOut->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1;"
                                           " border-radius: 12px; font-weight: bold; text-align: center; }"
                                           " QPushButton:disabled { color: %2; border-color: %2; }")
                                .arg(AppDesign::css(theme.colors.errorStrong), AppDesign::css(theme.colors.textDisabled)));
    // A session change during signOut() can build this page again, and the new button must then
    // start disabled like the one it replaces.
    _signOut->setEnabled(!_signingOut);
    // The lambda drops the checked flag of clicked(bool). Connected directly, that false would
    // convert to the optional answer and be taken as "no", so the button would do nothing.
    connect(_signOut, &QPushButton::clicked, this, [this]() { confirmAndSignOut(); });
    col->addWidget(_signOut);
    // The column takes nearly all the width until it reaches its maximum of 720; what is left over
    // is then split between the two stretches, which centres it.
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(column, 100);
    centre->addStretch(1);
    pageCol->addLayout(centre);
    pageCol->addStretch(1);
    return page;
}

QWidget* SubscriberAccountScreen::buildNoSession() {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("subscriberNoSessionView"));
    auto* pageCol = new QVBoxLayout(page);
    pageCol->setContentsMargins(16, 16, 16, 16);
    auto* column = new QWidget(page);
    column->setMinimumWidth(300);
    column->setMaximumWidth(520);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(column);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("person"), theme.scheme.primary, 56, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    col->addWidget(icon);
    // No callbacks are set: a sign-in arrives as sessionChanged, and rebuild() then puts the
    // account page in place of the panel.
    SignInOrRegisterPanel::Options options;
    options.service = _service;
    options.initialAuthTab = 0;
    // Decided once, when the page is built: a width of 760 is wide, 759 is not. Resizing the
    // dialog afterwards does not change it until the next rebuild.
    options.wideLayout = width() >= 760;
    _panel = new SignInOrRegisterPanel(_manager, options, column);
    col->addWidget(_panel);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(column, 100);
    centre->addStretch(1);
    pageCol->addLayout(centre);
    pageCol->addStretch(1);
    return page;
}

void SubscriberAccountScreen::askSignOut(std::function<void()> yes) {
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("subscriberSignOutConfirm"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(L::subscriberAccountSignOutConfirmTitle());
    box->setText(L::subscriberAccountSignOutConfirmTitle());
    box->setInformativeText(L::subscriberAccountSignOutConfirmBody());
    box->addButton(L::cancel(), QMessageBox::RejectRole);
    QPushButton* signOut = box->addButton(L::voucherLogout(), QMessageBox::AcceptRole);
    // Comparing the clicked button, not the result code, makes Cancel and closing the box both
    // count as "no".
    WindowModal::open(box, [box, signOut, yes = std::move(yes)](int) {
        if (box->clickedButton() == signOut) {
            yes();
        }
    });
}

// An empty answer asks the user, true signs out without asking and false does nothing. Without a
// session, or during a sign-out, the call is ignored.
void SubscriberAccountScreen::confirmAndSignOut(std::optional<bool> answer) {
    if (_signingOut || !_manager.hasSession()) {
        return;
    }
    if (answer) {
        if (*answer) {
            signOut();
        }
        return;
    }
    QPointer<SubscriberAccountScreen> self(this);
    askSignOut([self] {
        // The session may have gone while the question was open.
        if (self && !self->_signingOut && self->_manager.hasSession()) {
            self->signOut();
        }
    });
}

// Expects that the caller has checked for a session. Any of the calls out of here may destroy the
// screen, so self is tested before members are used again.
void SubscriberAccountScreen::signOut() {
    QPointer<SubscriberAccountScreen> self(this);
    _signingOut = true;
    if (_signOut) {
        _signOut->setEnabled(false);
    }
    try {
        // The manager may report the change from within this call, in which case rebuild() has
        // already replaced the body and _signOut when it returns.
        _manager.logout();
        if (!self) {
            return;
        }
        // Shown over the parent where there is one, because this screen closes a moment later and
        // would take the message with it.
        SnackBar::show(parentWidget() ? parentWidget() : this, L::voucherLogout());
        if (_onSignedOut) {
            _onSignedOut();
        }
        if (!self) {
            return;
        }
        // Without a parent the dialog stays open with whatever page rebuild() has installed. An
        // exception from _onSignedOut skips this part too, so the screen then stays open and shows
        // the error.
        _signingOut = false;
        if (parentWidget()) {
            accept();
        }
    } catch (const std::exception& e) {
        if (self) {
            SnackBar::show(this, UserErrorText::of(e));
        }
    }
    // Reached after success and failure alike. _signOut is read again here because a rebuild may
    // have replaced or cleared it; after a failed logout this makes the button usable for another
    // try.
    if (self) {
        _signingOut = false;
        if (_signOut) {
            _signOut->setEnabled(true);
        }
    }
}
