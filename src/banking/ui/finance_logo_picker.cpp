/*
 * Lays out a tappable card row with a picture, a caption over a hint, and an icon; the constructor
 * fixes all of it, so a new logo choice needs a new picker.
 */
#include "banking/ui/finance_logo_picker.h"

#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_line_label.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using L = AppLocalizations;

FinanceLogoPicker::FinanceLogoPicker(bool hasLogo, const QPixmap& preview, const QString& label,
                                     std::function<void()> onTap, QWidget* parent)
    : FinanceSoftCard(AppTheme::instance().colors().surfaceCard, 10, std::move(onTap), parent) {
    setObjectName(QStringLiteral("financeLogoPicker"));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    QLabel* picture = nullptr;
    if (preview.isNull()) {
        // The icon well stands in for a missing preview.
        picture = FinanceHubUi::iconWell(FinanceHubUi::mutedText(), QStringLiteral("add_photo"), 52, 24, this);
    } else {
        picture = new QLabel(this);
        picture->setFixedSize(52, 52);
        // Scales a pixmap of any size to the fixed square, so the row's height does not depend on
        // the picture.
        picture->setScaledContents(true);
        picture->setPixmap(preview);
    }
    row->addWidget(picture);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // hasLogo alone picks the caption, so a chosen logo with a null preview shows the icon well
    // beside the chosen wording.
    _caption = new FinanceLineLabel(hasLogo ? L::finLogoChosen() : label, this);
    _caption->setObjectName(QStringLiteral("logoCaption"));
    _caption->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(AppDesign::css(FinanceHubUi::strongText())));
    auto* hint = new FinanceLineLabel(L::finLogoHint(), this);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(FinanceHubUi::mutedText())));
    texts->addWidget(_caption);
    texts->addWidget(hint);
    // The texts take the spare width and are cut when it runs short.
    row->addLayout(texts, 1);
    auto* add = new QLabel(this);
    add->setPixmap(KitIcons::pixmap(QStringLiteral("add_photo"), FinanceHubUi::focusBlue(), 22, devicePixelRatioF()));
    row->addWidget(add);
    body()->addLayout(row);
}

QString FinanceLogoPicker::captionText() const { return _caption->text(); }
