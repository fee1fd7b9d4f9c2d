/*
 * Lays out one row as a wrapped title above a block of detail lines, with a delete button at the
 * end. The constructor does all the work; afterwards title() and lines() read the texts back from
 * the labels, which are their only storage. A click on the button reaches the page's callback
 * through RowActions::deferred, since that callback may replace the very card that was clicked.
 */
#include "cash/ui/void_row_card.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/row_actions.h"

#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>

VoidRowCard::VoidRowCard(const QString& title, const QStringList& lines, bool canDelete, bool alignRight,
                         std::function<void()> onDelete, QWidget* parent)
    : QFrame(parent) {
    const AppThemeData t = AppTheme::instance().themeData();
    setObjectName(QStringLiteral("voidRowCard"));
    // The selector names this frame because QLabel is itself a QFrame: a plain QFrame rule would
    // draw the border and background around both labels as well.
    setStyleSheet(QStringLiteral("QFrame#voidRowCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(t.scheme.surfaceContainerLowest.name(), t.scheme.outlineVariant.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Every line starts on the reading side of the page, whatever the
    // script of its own text (a partner's Arabic name in English too).
    const bool rtl = !AppLocalizations::isEnglish();
    // AlignAbsolute stops Qt from mirroring left and right in a right-to-left layout, where
    // AlignRight would otherwise end up on the left. Arabic therefore gives right whatever
    // alignRight says, and English gives left unless alignRight is set.
    const Qt::Alignment align = Qt::AlignAbsolute | (rtl || alignRight ? Qt::AlignRight : Qt::AlignLeft);
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("voidRowTitle"));
    _title->setWordWrap(true);
    _title->setAlignment(align | Qt::AlignVCenter);
    _title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px; color: %1;").arg(t.scheme.onSurface.name()));
    texts->addWidget(_title);
    _lines = new QLabel(lines.join(QLatin1Char('\n')), this);
    _lines->setObjectName(QStringLiteral("voidRowLines"));
    _lines->setWordWrap(true);
    _lines->setAlignment(align | Qt::AlignTop);
    // Lets the user select and copy an identifier or number from the details.
    _lines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _lines->setStyleSheet(QStringLiteral("color: %1;").arg(t.scheme.onSurfaceVariant.name()));
    texts->addWidget(_lines);
    // The stretch of 1 gives the texts all the spare width and pushes the button to the end.
    row->addLayout(texts, 1);
    _delete = new QToolButton(this);
    _delete->setObjectName(QStringLiteral("voidRowDelete"));
    _delete->setAutoRaise(true);
    _delete->setIcon(KitIcons::icon(QStringLiteral("delete_outline"), t.scheme.error, 24));
    _delete->setIconSize(QSize(24, 24));
    _delete->setToolTip(AppLocalizations::delete_());
    _delete->setEnabled(canDelete);
    _delete->setCursor(Qt::PointingHandCursor);
    row->addWidget(_delete, 0, Qt::AlignVCenter);
    // The void reloads the page's cards, this one too: it runs once the
    // click is over.
    if (onDelete) {
        // An empty callback is not connected, as calling an empty std::function would throw.
        connect(_delete, &QToolButton::clicked, this, RowActions::deferred(_delete, std::move(onDelete)));
    }
}

QString VoidRowCard::title() const { return _title->text(); }

// Undoes the join made in the constructor. An item that itself held a line break comes back as
// two, and an empty list comes back as one empty string.
QStringList VoidRowCard::lines() const { return _lines->text().split(QLatin1Char('\n')); }
