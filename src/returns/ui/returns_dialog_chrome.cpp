/*
 * Builds the small widgets the returns dialogs share and leaves what happens next to callbacks
 * supplied by the caller. Theme colours are read at the moment of the call, and the tooltips come
 * from the localizations. The title row and the scan button belong to the Qt parent they are
 * given.
 */
#include "returns/ui/returns_dialog_chrome.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

using L = AppLocalizations;

QWidget* ReturnsDialogChrome::titleBar(QWidget* parent, const QString& title, std::function<void()> back) {
    const QColor primary = AppTheme::instance().seedColor();
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("returnsTitleBar"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto* backButton = new QToolButton(bar);
    backButton->setObjectName(QStringLiteral("returnsTitleBack"));
    DialogTitleBand::makeBack(backButton, AppTheme::instance().colors().textStrong);
    backButton->setToolTip(L::rdBack());
    backButton->setAutoRaise(true);
    // With the bar as context object, the connection ends when the bar is destroyed. An empty
    // `back` is allowed and makes the click do nothing.
    QObject::connect(backButton, &QToolButton::clicked, bar, [back = std::move(back)] {
        if (back) {
            back();
        }
    });
    auto* label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("returnsTitleText"));
    label->setStyleSheet(QStringLiteral("font-size:17px;font-weight:800;"));
    auto* mark = new QLabel(bar);
    mark->setPixmap(KitIcons::pixmap(QStringLiteral("undo"), primary, 22));
    h->addWidget(backButton);
    h->addWidget(label, 1);
    h->addWidget(mark);
    h->addSpacing(4);
    return bar;
}

QIcon ReturnsDialogChrome::scanIcon(int size) {
    return KitIcons::icon(QStringLiteral("qr_scanner"), AppTheme::instance().seedColor(), size);
}

QString ReturnsDialogChrome::scanTooltip() { return L::rdScanTooltip(); }

QToolButton* ReturnsDialogChrome::scanIconButton(QWidget* parent, QLineEdit* field, std::function<void()> search) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("returnsScanButton"));
    b->setIcon(scanIcon());
    b->setIconSize(QSize(20, 20));
    b->setToolTip(scanTooltip());
    b->setAutoRaise(true);
    // The button does not own the field, and the field may be destroyed first. The guarded pointer
    // then reads as null and the click returns early.
    QPointer<QLineEdit> f(field);
    QObject::connect(b, &QToolButton::clicked, b, [f, search = std::move(search)] {
        if (!f) {
            return;
        }
        f->setFocus();
        // Text is trimmed for this test alone, so a field holding just spaces gets the focus but
        // starts no search. An empty `search` is allowed too.
        if (!f->text().trimmed().isEmpty() && search) {
            search();
        }
    });
    return b;
}

HardwareBarcodeScanHost* ReturnsDialogChrome::wrapHardwareBarcode(QWidget* scope, QLineEdit* field, bool enabled,
                                                                  std::function<void(const QString&)> onScan) {
    auto* host = new HardwareBarcodeScanHost(scope, field, std::move(onScan), enabled);
    host->setEnabled(enabled);
    return host;
}
