#include "ui_kit/dialog_title_band.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QPushButton>

namespace {
// White on the darkened seed in both the light and the dark theme.
QColor bandText() { return AppTheme::instance().colors().onAccent; }
} // namespace

QFrame* DialogTitleBand::make(QWidget* owner, const QString& objectName, const QString& extraStyle) {
    auto* band = new QFrame(owner);
    band->setObjectName(objectName);
    band->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; } QLabel { color: %3; } %4")
                            .arg(objectName, AppDesign::css(AppTheme::instance().seedDark()),
                                 AppDesign::css(bandText()), extraStyle));
    return band;
}

QPushButton* DialogTitleBand::addCloseButton(QHBoxLayout* row, QFrame* band, const QString& toolTip, QDialog* dialog) {
    auto* close = new QPushButton(band);
    close->setIcon(KitIcons::icon(QStringLiteral("close"), bandText(), 20));
    close->setToolTip(toolTip);
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(bandText())));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(close, 0, Qt::AlignTop);
    return close;
}

QPushButton* DialogTitleBand::outlinedButton(const QString& text, QFrame* band) {
    auto* button = new QPushButton(text, band);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1; "
                                         "border-radius: 8px; padding: 6px 14px; }")
                              .arg(AppDesign::css(bandText())));
    return button;
}
