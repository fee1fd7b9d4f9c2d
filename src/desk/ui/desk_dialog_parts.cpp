/*
 * Makes the shared pieces of the desk dialogs and gives them the theme's colours, the language's
 * direction and fixed object names. A dialog calls prepare() on itself, then adds the row from
 * header() to its own layout and connects the close button it gets back. The functions keep no
 * state: colours are read from the theme at each call, so pieces already built keep the colours
 * they were given.
 */
#include "desk/ui/desk_dialog_parts.h"

#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/shell_fonts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The labels and the button are children of owner, but the row belongs to no layout until the
// caller adds it. Header::subtitle stays null when no subtitle is made, so test it before use.
DeskDialogParts::Header DeskDialogParts::header(QWidget* owner, const QString& icon, const QColor& iconColour,
                                                const QString& title, const QString& subtitle,
                                                const QString& closeTip) {
    Header h;
    h.row = new QHBoxLayout;
    h.row->setSpacing(10);
    auto* badge = new QLabel(owner);
    badge->setPixmap(KitIcons::pixmap(icon, iconColour, 26, owner->devicePixelRatioF()));
    h.row->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    h.title = new QLabel(title, owner);
    h.title->setObjectName(QStringLiteral("deskHeaderTitle"));
    ShellFonts::apply(h.title, 1.25, true);
    texts->addWidget(h.title);
    // Tests for null, not for empty: QString() leaves the subtitle out, while "" still creates a
    // label.
    if (!subtitle.isNull()) {
        h.subtitle = new QLabel(subtitle, owner);
        h.subtitle->setObjectName(QStringLiteral("deskHeaderSubtitle"));
        h.subtitle->setWordWrap(true);
        h.subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(css(AppTheme::instance().colors().textMuted)));
        ShellFonts::apply(h.subtitle, 0.9);
        texts->addWidget(h.subtitle);
    }
    // The stretch gives the texts all the spare width, which pushes the close button to the far
    // edge.
    h.row->addLayout(texts, 1);
    h.close = new QToolButton(owner);
    h.close->setObjectName(QStringLiteral("deskHeaderClose"));
    h.close->setIcon(KitIcons::icon(QStringLiteral("close"), AppTheme::instance().colors().textSecondary, 20));
    h.close->setToolTip(closeTip);
    h.close->setAutoRaise(true);
    // Keeps the button out of the Tab order, so it does not take the focus when the dialog opens.
    h.close->setFocusPolicy(Qt::NoFocus);
    h.row->addWidget(h.close, 0, Qt::AlignTop);
    return h;
}

QHBoxLayout* DeskDialogParts::closeRow(QDialog* dialog, QWidget* parent, const QString& objectName) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = filledButton(AppLocalizations::close(), parent, objectName);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(close);
    return row;
}

QPushButton* DeskDialogParts::filledButton(const QString& text, QWidget* parent, const QString& objectName) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // A dynamic property that style sheets can select on. Changing it after the button has been
    // styled needs a re-polish to show.
    b->setProperty("variant", QStringLiteral("filled"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton* DeskDialogParts::textButton(const QString& text, QWidget* parent, const QString& objectName) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setProperty("variant", QStringLiteral("text"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QString DeskDialogParts::css(const QColor& colour) { return AppDesign::css(colour); }

QString DeskDialogParts::panelStyle(const QString& objectName, const QColor& fill, const QColor& line, int radius) {
    // The object name limits the rule to one frame. QLabel is itself a QFrame, so a bare QFrame
    // selector would also draw a border around each label inside the panel. The frame must carry
    // exactly this name or it gets no style.
    return QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
        .arg(objectName, css(fill), css(line))
        .arg(radius);
}

QColor DeskDialogParts::primary() { return AppTheme::instance().themeData().scheme.primary; }

void DeskDialogParts::prepare(QDialog* dialog, const QString& objectName, const QString& title) {
    dialog->setObjectName(objectName);
    dialog->setLayoutDirection(AppLocaleState::instance().layoutDirection());
    dialog->setWindowTitle(title);
    // Qt applies modality when a window is shown, so call this before the dialog opens.
    dialog->setModal(true);
}
