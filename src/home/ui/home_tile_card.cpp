/*
 * Builds one tile from a body of badge and text column, with an optional strip of chips below it,
 * and turns clicks and keys into signals that carry the tile's key. setTileHeight picks the sizes
 * for a height, then calls elideTexts, which fits title and subtitle to the column, and restyle,
 * which sets colours, pictogram and arrow. Hovering and a theme change run restyle alone; a new
 * width runs elideTexts alone. Both read the sizes setTileHeight left behind, so the constructor
 * ends by calling it.
 */
#include "home/ui/home_tile_card.h"

#include "home/ui/home_icons.h"
#include "l10n/app_locale_state.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/shell_fonts.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

HomeTileCard::HomeTileCard(const Config& config, QWidget* parent) : QWidget(parent), _config(config) {
    setObjectName(QStringLiteral("tile_") + config.key);
    setAttribute(Qt::WA_Hover);
    // The tile takes focus by Tab or click; without it keyPressEvent would get no keys.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    _body = new QFrame(this);
    _body->setObjectName(QStringLiteral("tileBody"));
    auto* bl = new QHBoxLayout(_body);
    bl->setContentsMargins(14, 10, 14, 10);
    bl->setSpacing(12);
    _badge = new QLabel(_body);
    _badge->setObjectName(QStringLiteral("tileBadge"));
    _badge->setAlignment(Qt::AlignCenter);
    bl->addWidget(_badge, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    _title = new QLabel(config.title, _body);
    _title->setObjectName(QStringLiteral("tileTitle"));
    // The tooltip keeps the whole title, which elideTexts may have to cut.
    _title->setToolTip(config.title);
    // One line, or two when the column is narrow (see elideTexts).
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _title->setMinimumWidth(0);
    ShellFonts::apply(_title, 1.15, true);
    // A wrapped title is rich text, which would keep the press to itself;
    // the whole tile takes the click.
    _title->setTextInteractionFlags(Qt::NoTextInteraction);
    _subtitle = new QLabel(config.subtitle, _body);
    _subtitle->setObjectName(QStringLiteral("tileSubtitle"));
    _subtitle->setWordWrap(true);
    // Ignored sideways, as for the title: a long text must not widen the column, since the text is
    // fitted to the column and not the reverse.
    _subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ShellFonts::apply(_subtitle, 0.85);
    // The texts are fitted again once the column they sit in has its width.
    _subtitle->installEventFilter(this);
    _arrow = new QLabel(_body);
    _arrow->setObjectName(QStringLiteral("tileArrow"));
    // This stretch and the one after the arrow centre the texts vertically, also when subtitle and
    // arrow are hidden.
    texts->addStretch(1);
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    texts->addWidget(_arrow, 0, Qt::AlignLeading);
    texts->addStretch(1);
    bl->addLayout(texts, 1);
    outer->addWidget(_body, 1);

    // Without shortcuts _chips stays null, and setTileHeight and restyle take that as the sign of
    // a tile without a strip.
    if (!config.shortcuts.isEmpty()) {
        auto* rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        rule->setObjectName(QStringLiteral("tileChipsRule"));
        outer->addWidget(rule);
        _chips = new QWidget(this);
        _chips->setObjectName(QStringLiteral("tileChips"));
        auto* flow = new KitFlowLayout(6, Qt::AlignHCenter, _chips);
        flow->setContentsMargins(8, 6, 8, 6);
        for (int i = 0; i < config.shortcuts.size(); ++i) {
            auto* chip = new QToolButton(_chips);
            const QString key = config.shortcuts.at(i);
            chip->setObjectName(QStringLiteral("chip_") + key);
            // A label list shorter than the shortcuts is allowed: the key itself is shown for a
            // missing label.
            chip->setText(config.shortcutLabels.value(i, key));
            chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            chip->setIcon(HomeIcons::icon(HomeIcons::forShortcut(key), config.accent.darker(140), 13));
            chip->setCursor(Qt::PointingHandCursor);
            QFont f = chip->font();
            // A font of 10 points becomes 8.5, while one of 8 points would become 6.8 and is held
            // at 7.5.
            f.setPointSizeF(std::max(7.5, f.pointSizeF() * 0.85));
            f.setWeight(QFont::DemiBold);
            chip->setFont(f);
            // The chip handles its own click, so tapped is not sent as well. The key is captured
            // by value because the loop's copy is gone by then.
            connect(chip, &QToolButton::clicked, this,
                    [this, key]() { Q_EMIT shortcutTapped(_config.key, key); });
            flow->addWidget(chip);
        }
        outer->addWidget(_chips);
    }
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(AppTheme::instance().colors().homeTileShadow);
    setGraphicsEffect(shadow);
    connect(&AppTheme::instance(), &AppTheme::changed, this, &HomeTileCard::restyle);
    // Must stay last: it runs elideTexts and restyle, which use the labels, the layout and the
    // shadow made above.
    setTileHeight(150, false);
}

// Asks for the label's own hidden flag, so the answer is right even while the window is not on
// screen.
bool HomeTileCard::subtitleShown() const { return !_subtitle->isHidden(); }
bool HomeTileCard::arrowShown() const { return !_arrow->isHidden(); }

// Three height classes. At 100 the badge is 46 and subtitle and arrow are hidden; at 120 it is 56,
// with a one-line subtitle and an arrow of 30; at 150 it is 66, or 60 with chips, with up to two
// subtitle lines and an arrow of 34. The height covers the chip strip too.
void HomeTileCard::setTileHeight(int height, bool dense) {
    _dense = dense;
    const bool chips = _chips != nullptr;
    if (height < 110) {
        _badgeSide = 46;
    } else if (height < 140) {
        _badgeSide = 56;
    } else {
        _badgeSide = chips ? 60 : 66;
    }
    _subtitle->setVisible(height >= 110 && !_config.subtitle.isEmpty());
    _twoLineSubtitle = height >= 140;
    _arrow->setVisible(height >= 110);
    const int arrowSide = height >= 140 ? 34 : 30;
    // Set before restyle, which takes the arrow's pixmap size and corner radius from this width.
    _arrow->setFixedSize(arrowSide, arrowSide);
    // Narrow columns of a dense window: tighter padding and a smaller title.
    _body->layout()->setContentsMargins(dense ? 10 : 14, 10, dense ? 10 : 14, 10);
    _body->layout()->setSpacing(dense ? 8 : 12);
    setFixedHeight(height);
    // Runs after the badge side, margins and spacing are set, because the room for the texts is
    // worked out from them.
    elideTexts();
    restyle();
}

// Rebuilds the whole look from the current theme, the accent and the hover and dense flags, so it
// can be called at any time and in any state. Dense tiles do not lift under the pointer.
void HomeTileCard::restyle() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor accent = _config.accent;
    QColor tint = accent;
    tint.setAlphaF(0.14);
    QColor light = accent;
    light.setAlphaF(0.10);
    const QColor dark = accent.darker(140);
    const bool lifted = _hovered && !_dense;
    // With a chip strip the body ends square and the strip below carries the rounded corners.
    const QString lowerCorners = _chips ? QStringLiteral("0px") : QStringLiteral("16px");
    setStyleSheet(
        QStringLiteral("HomeTileCard { background: transparent; }"
                       " QFrame#tileBody { background: %1; border: %2px solid %3; border-top-left-radius: 16px;"
                       " border-top-right-radius: 16px; border-bottom-left-radius: %4; border-bottom-right-radius: %4; }"
                       " QLabel { background: transparent; border: none; }"
                       " QLabel#tileTitle { color: %5; } QLabel#tileSubtitle { color: %6; }"
                       " QWidget#tileChips { background: %1; border: 1px solid %3; border-top: none;"
                       " border-bottom-left-radius: 16px; border-bottom-right-radius: 16px; }"
                       " QFrame#tileChipsRule { color: %3; }"
                       " QToolButton { color: %7; background: %8; border: 1px solid %7; border-radius: 10px; padding: 2px 8px; }"
                       " QToolButton:hover { background: %9; }")
            .arg(AppDesign::css(colors.surfaceCard), lifted ? QStringLiteral("2") : QStringLiteral("1"),
                 lifted ? accent.name() : AppDesign::css(colors.lineSoft), lowerCorners, AppDesign::css(colors.textStrong),
                 AppDesign::css(colors.textSecondary), dark.name(), AppDesign::css(light), AppDesign::css(tint)));
    _badge->setFixedSize(_badgeSide, _badgeSide);
    // A sheet on the badge itself wins over the tile's rule that makes labels transparent.
    _badge->setStyleSheet(QStringLiteral("QLabel#tileBadge { background: %1; border-radius: %2px; }")
                              .arg(AppDesign::css(tint))
                              .arg(_badgeSide / 4));
    // The pictogram takes 56% of the badge, rounded down: 25 for a side of 46, 36 for 66.
    const int glyph = std::clamp(int(_badgeSide * 0.56), 24, 36);
    _badge->setPixmap(HomeIcons::pixmap(_config.icon, accent, glyph));
    // The arrow points the way the language reads; the direction is asked for at each restyle and
    // not stored.
    const bool rtl = AppLocaleState::instance().layoutDirection() == Qt::RightToLeft;
    _arrow->setPixmap(KitIcons::pixmap(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), accent,
                                       _arrow->width() - 10));
    _arrow->setAlignment(Qt::AlignCenter);
    // Half the width as radius makes a circle: 17 for an arrow of 34.
    _arrow->setStyleSheet(QStringLiteral("QLabel#tileArrow { background: %1; border-radius: %2px; }")
                              .arg(AppDesign::css(tint))
                              .arg(_arrow->width() / 2));
    if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect())) {
        shadow->setBlurRadius(lifted ? 26 : 16);
        shadow->setOffset(0, lifted ? 5 : 2);
    }
}

void HomeTileCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elideTexts();
}

namespace {
// The distance between the two lines of a wrapped title, 72% of the font height: 18 for a height
// of 25. The markup and the label's fixed height both use it and must agree.
int titleLinePitch(const QFontMetrics& fm) { return int(std::lround(fm.height() * 0.72)); }
} // namespace

// Refits only when the subtitle's width differs from the one last fitted. elideTexts changes the
// label's height itself, and answering those resizes too would make it call itself again. The
// event is still passed on.
bool HomeTileCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _subtitle && event->type() == QEvent::Resize && _subtitle->width() != _fittedWidth) {
        elideTexts();
    }
    return QWidget::eventFilter(watched, event);
}

void HomeTileCard::elideTexts() {
    const QMargins m = _body->layout()->contentsMargins();
    // A tile 250 wide with a badge of 66, margins of 14 and spacing of 12 leaves 250 - 66 - 28 -
    // 12 - 4 = 140; a very narrow tile still counts as 20.
    int room = std::max(20, width() - _badgeSide - m.left() - m.right() - _body->layout()->spacing() - 4);
    // Once laid out, the text column's own width is what the texts get.
    if (_subtitle->testAttribute(Qt::WA_WState_Visible) && _subtitle->width() > 0) {
        // The real column can only narrow the estimate, never widen it.
        room = std::min(room, std::max(20, _subtitle->width()));
    }
    // Stored before the heights below are set, so that the resize they cause finds a matching
    // width in eventFilter.
    _fittedWidth = _subtitle->width();
    // The title stays whole where it can: on one line, else on two at the
    // same size (so the tiles of a grid match), else on two some steps
    // smaller when one word is wider than the column; only a title that
    // cannot be held so is cut with an ellipsis.
    const double base = _dense ? 1.0 : 1.1;
    // Starts from the full size on each call, since an earlier fit in a narrower column may have
    // left a smaller font.
    ShellFonts::apply(_title, base, true);
    _titleLines = 1;
    if (_title->fontMetrics().horizontalAdvance(_config.title) <= room) {
        _title->setWordWrap(false);
        _title->setText(_config.title);
    } else {
        bool wrapped = false;
        // Steps down to about two thirds of the size: a word as long as
        // "Inventory" or "management" stays whole in the narrow columns of a
        // small window.
        for (double factor = base; factor > 0.66; factor -= 0.06) {
            ShellFonts::apply(_title, factor, true);
            const QFontMetrics fm = _title->fontMetrics();
            bool wordsFit = true;
            for (const QString& word : _config.title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                // Checked word by word because wrapping does not break inside a word: one too wide
                // would stick out though the line count is fine.
                wordsFit = wordsFit && fm.horizontalAdvance(word) <= room;
            }
            const QRect need = fm.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, _config.title);
            // Rounds to the nearest whole line: a height of 41 with a spacing of 20 gives 51 / 20
            // = 2.
            const int lines = (need.height() + fm.lineSpacing() / 2) / std::max(1, fm.lineSpacing());
            if (wordsFit && lines <= 2) {
                // The program's font keeps room for Arabic marks above and
                // below each line; two lines of a title are set closer.
                _title->setWordWrap(true);
                _title->setTextFormat(Qt::RichText);
                // The title is escaped so that & or < shows as written, and filled in last so that
                // a %1 inside it is not taken for a placeholder.
                _title->setText(QStringLiteral("<div style=\"-qt-line-height-type: fixed; line-height: %1px;\">%2</div>")
                                    .arg(titleLinePitch(fm))
                                    .arg(_config.title.toHtmlEscaped()));
                _titleLines = 2;
                wrapped = true;
                break;
            }
        }
        if (!wrapped) {
            ShellFonts::apply(_title, base, true);
            _title->setWordWrap(false);
            _title->setText(_title->fontMetrics().elidedText(_config.title, Qt::ElideRight, room));
        }
    }
    const QFontMetrics tm = _title->fontMetrics();
    if (_titleLines == 1) {
        // An earlier wrapped fit leaves the label in rich text, where a < in the title would be
        // read as markup.
        _title->setTextFormat(Qt::PlainText);
        _title->setFixedHeight(tm.lineSpacing() + 2);
    } else {
        _title->setFixedHeight(titleLinePitch(tm) * 2 + tm.descent() + 2);
    }
    // The subtitle: two wrapped lines where the tile has the room (and the
    // title takes one), one line cut with an ellipsis otherwise.
    const QFontMetrics fm = _subtitle->fontMetrics();
    if (_twoLineSubtitle && _titleLines == 1) {
        _subtitle->setWordWrap(true);
        // Wrapping breaks between words, so the cut text is shortened until
        // its wrapped lines are two.
        const auto lines = [&fm, room](const QString& text) {
            return fm.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text).height();
        };
        QString shown = _config.subtitle;
        // The whole subtitle is tried first. If it needs more than two lines, cutting starts four
        // average characters short of two full lines and goes on one character at a time, each
        // time from the full text: with a room of 140 and characters of 7, at 252, then 245.
        for (int cut = room * 2 - fm.averageCharWidth() * 4; lines(shown) > fm.lineSpacing() * 2 + 1 && cut > 0;
             cut -= fm.averageCharWidth()) {
            shown = fm.elidedText(_config.subtitle, Qt::ElideRight, cut);
        }
        _subtitle->setText(shown);
        _subtitle->setFixedHeight(fm.lineSpacing() * 2 + 2);
    } else {
        _subtitle->setWordWrap(false);
        _subtitle->setText(fm.elidedText(_config.subtitle, Qt::ElideRight, room));
        _subtitle->setFixedHeight(fm.lineSpacing() + 2);
    }
}

void HomeTileCard::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the body cancels the tap, and the divider and chip strip do not count as
    // body.
    if (event->button() == Qt::LeftButton && _body->geometry().contains(event->position().toPoint())) {
        Q_EMIT tapped(_config.key);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void HomeTileCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT tapped(_config.key);
        return;
    }
    // Other keys go to the base class, so the parent widgets can still handle them.
    QWidget::keyPressEvent(event);
}

// Moving on to a chip keeps the tile hovered, because a child widget lies within it.
void HomeTileCard::enterEvent(QEnterEvent* event) {
    _hovered = true;
    restyle();
    QWidget::enterEvent(event);
}

void HomeTileCard::leaveEvent(QEvent* event) {
    _hovered = false;
    restyle();
    QWidget::leaveEvent(event);
}
