/*
 * Lays out the band in one row: the leading widget, a column of titles, trailing items and the
 * close button. The constructor builds the fixed parts, while the subtitle and trailing items are
 * added later through the stored layouts. The band paints its own colour, and the labels on it use
 * the theme's on-accent colours. It does not connect the close button, so the owner has to do that
 * through closeButton().
 */
#include "banking/ui/finance_dialog_header.h"

#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_line_label.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

FinanceDialogHeader::FinanceDialogHeader(const QColor& color, QWidget* leading, const QString& caption,
                                         const QString& title, QWidget* parent, bool titleWraps)
    : QWidget(parent), _color(color) {
    setObjectName(QStringLiteral("financeDialogHeader"));
    // The size hint is the greatest height, so a tall dialog gives its spare height to other parts
    // and not to the band.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const AppStyleColors& c = AppTheme::instance().colors();
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(14, 10, 10, 10);
    _row->setSpacing(10);
    // The leading widget is optional. It may arrive with another parent, such as the dialog, and
    // is moved to the band here.
    if (leading) {
        leading->setParent(this);
        _row->addWidget(leading, 0, Qt::AlignVCenter);
    }
    _titles = new QVBoxLayout;
    _titles->setSpacing(1);
    if (!caption.isEmpty()) {
        auto* cap = new FinanceLineLabel(caption, this);
        cap->setObjectName(QStringLiteral("headerCaption"));
        cap->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(AppDesign::css(c.onAccentCaption)));
        _titles->addWidget(cap);
    }
    // Both kinds are kept as a QLabel pointer, so titleLabel() works the same for a wrapping title
    // and a one-line title.
    if (titleWraps) {
        _title = new QLabel(title, this);
        _title->setWordWrap(true);
    } else {
        _title = new FinanceLineLabel(title, this);
    }
    _title->setObjectName(QStringLiteral("headerTitle"));
    _title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(AppDesign::css(c.onAccent)));
    _titles->addWidget(_title);
    // The titles alone have a stretch, so they take the free width and push whatever follows to
    // the far end.
    _row->addLayout(_titles, 1);
    _close = new QToolButton(this);
    _close->setObjectName(QStringLiteral("headerClose"));
    _close->setIcon(KitIcons::icon(QStringLiteral("close"), c.onAccent, 18));
    _close->setAutoRaise(true);
    // The close button must stay the last item of the row, because addTrailing counts back from
    // the end to find its place.
    _row->addWidget(_close, 0, Qt::AlignTop);
}

QWidget* FinanceDialogHeader::whiteWell(const QString& icon, QWidget* parent) {
    const AppStyleColors& c = AppTheme::instance().colors();
    return FinanceHubUi::iconWell(c.onAccent, icon, 40, 22, parent, c.onAccentBadge);
}

void FinanceDialogHeader::setSubtitle(const QString& subtitle) {
    // The label is made on the first call and reused afterwards, so subtitleLabel() gives null
    // until then.
    if (!_subtitle) {
        _subtitle = new FinanceLineLabel(QString(), this);
        _subtitle->setObjectName(QStringLiteral("headerSubtitle"));
        _subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;")
                                     .arg(AppDesign::css(AppTheme::instance().colors().onAccentSubtitle)));
        _titles->addWidget(_subtitle);
    }
    _subtitle->setText(subtitle);
    // Text made only of spaces counts as empty. The label is hidden but kept, and a later call
    // with real text shows it again.
    _subtitle->setVisible(!subtitle.trimmed().isEmpty());
}

void FinanceDialogHeader::addTrailing(QWidget* widget) {
    widget->setParent(this);
    // With a picture, the titles and the close button the count is 3, so the first item goes in at
    // 2, before the close button. The next goes in at 3, after the first. The widget must not be
    // null.
    _row->insertWidget(_row->count() - 1, widget, 0, Qt::AlignVCenter);
}

void FinanceDialogHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), _color);
}

QLabel* FinanceDialogHeader::addFigure(const QString& caption, const QString& figure) {
    const AppStyleColors& c = AppTheme::instance().colors();
    // The box starts without a parent; addTrailing below makes it a child of the band.
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* cap = new QLabel(caption, box);
    cap->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(AppDesign::css(c.onAccentCaption)));
    cap->setAlignment(Qt::AlignTrailing);
    auto* value = new FinanceLineLabel(figure, box);
    value->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 15px;").arg(AppDesign::css(c.onAccent)));
    value->setAlignment(Qt::AlignTrailing);
    // Keeps the row from squeezing the figure below the width of the text given here. Text set
    // later through the returned label does not change this minimum.
    value->setMinimumWidth(value->sizeHint().width());
    col->addWidget(cap);
    col->addWidget(value);
    addTrailing(box);
    return value;
}
