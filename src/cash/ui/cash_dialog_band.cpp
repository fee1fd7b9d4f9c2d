/*
 * Builds the coloured band for the top of a dialog and a close button to put in a row on it. The
 * theme's colours are read when each is made and written into style sheets as fixed values.
 */
#include "cash/ui/cash_dialog_band.h"

#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QPushButton>

QFrame* CashDialogBand::make(QWidget* owner, const QString& objectName) {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* band = new QFrame(owner);
    band->setObjectName(objectName);
    // The band's name keeps the background off other frames, while the label colour reaches every
    // QLabel inside the band.
    band->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; } QLabel { color: %3; }")
                            .arg(objectName, AppTheme::instance().seedDark().name(), theme.scheme.onPrimary.name()));
    return band;
}

QPushButton* CashDialogBand::addCloseButton(QHBoxLayout* row, QFrame* band, const QString& toolTip, QDialog* dialog) {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* close = new QPushButton(band);
    close->setIcon(KitIcons::icon(QStringLiteral("close"), theme.scheme.onPrimary, 20));
    close->setToolTip(toolTip);
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme.onPrimary.name()));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(close, 0, Qt::AlignTop);
    return close;
}
