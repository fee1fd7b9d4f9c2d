/*
 * Holds one period value and shows its two bounds on a pair of buttons. A click on a tile opens
 * the date picker, whose answer goes through pickFrom() or pickTo(); these replace the period with
 * an adjusted copy and rewrite the tiles. ask() wires the confirmation so that the caller receives
 * the period as the last pick left it.
 */
#include "partners/ui/supplier_report_period_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/bidi_text.h"
#include "partners/ui/partner_report_date_picker.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

SupplierReportPeriodDialog::SupplierReportPeriodDialog(const QString& reportTitle, const QDate& from, const QDate& to,
                                                       QWidget* parent)
    : QDialog(parent), _period(PartnerReportPeriod::Preset::custom, from, to) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("supplierReportPeriodDialog"));
    setWindowTitle(L::suppliersQueryReportsPeriodDialogTitle());
    UiStyleTokens::rtlArabicShell(this);
    auto* root = new QVBoxLayout(this);
    root->setSpacing(10);
    auto* heading = new QLabel(reportTitle, this);
    heading->setObjectName(QStringLiteral("supplierReportPeriodHeading"));
    heading->setWordWrap(true);
    // AlignLeading follows the layout direction, so the heading sits at the right edge in a
    // right-to-left layout and at the left edge otherwise.
    heading->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    root->addWidget(heading);
    auto* caption = new QLabel(L::suppliersQueryReportsPeriodDialogTitle(), this);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
    root->addWidget(caption);
    const QColor seed = AppTheme::instance().seedDark();
    // Capturing locals by reference works here because the helper is called only inside this
    // constructor. The click handler outlives it and therefore takes `isFrom` by value.
    auto tile = [this, &seed, &colors, root](const QString& name, bool isFrom) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setIcon(KitIcons::icon(QStringLiteral("calendar"), seed, 18));
        b->setMinimumWidth(300);
        // Style sheets name a physical side for text-align, so it is chosen by language. The first
        // arg() fills %1, and the second call fills %2 and %3 together.
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: %1; padding: 10px 12px; border: 1px solid %2; border-radius: 10px; background: %3; }")
                             .arg(L::isEnglish() ? QStringLiteral("left") : QStringLiteral("right"))
                             .arg(AppDesign::css(colors.lineSoft), AppDesign::css(colors.surfaceCard)));
        connect(b, &QPushButton::clicked, this, [this, isFrom] { askDate(isFrom); });
        root->addWidget(b);
        return b;
    };
    _from = tile(QStringLiteral("supplierReportPeriodFrom"), true);
    _to = tile(QStringLiteral("supplierReportPeriodTo"), false);
    auto* box = new QDialogButtonBox(this);
    QPushButton* cancel = box->addButton(L::cancel(), QDialogButtonBox::RejectRole);
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    QPushButton* show = box->addButton(L::suppliersQueryReportsShowReport(), QDialogButtonBox::AcceptRole);
    show->setObjectName(QStringLiteral("supplierReportPeriodShow"));
    show->setIcon(KitIcons::icon(QStringLiteral("play"), colors.onAccent, 18));
    UiStyleTokens::applyPrimaryButtonStyle(show);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    root->addWidget(box);
    // Has to come after both tiles exist, since it writes to both.
    refresh();
}

SupplierReportPeriodDialog* SupplierReportPeriodDialog::ask(QWidget* parent, const QString& reportTitle,
                                                             const QDate& from, const QDate& to,
                                                             std::function<void(const PartnerReportPeriod&)> confirmed) {
    auto* dialog = new SupplierReportPeriodDialog(reportTitle, from, to, parent);
    // The period is read when the user confirms and not here, so picks made after ask() has
    // returned are included. `confirmed` may be empty; confirming then just closes the dialog.
    WindowModal::ask(dialog, [dialog, confirmed = std::move(confirmed)] {
        if (confirmed) confirmed(dialog->period());
    });
    return dialog;
}

void SupplierReportPeriodDialog::pickFrom(const QDate& day) {
    // withFrom() returns a new period, and both tiles are rewritten because the new start may have
    // moved the end as well.
    _period = _period.withFrom(day);
    refresh();
}

void SupplierReportPeriodDialog::pickTo(const QDate& day) {
    _period = _period.withTo(day);
    refresh();
}

// 5 March 2024 gives "2024-03-05"; an invalid date gives an empty string.
QString SupplierReportPeriodDialog::dateText(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

void SupplierReportPeriodDialog::refresh() {
    // The date is marked left to right so that year, month and day keep their order beside
    // right-to-left label text.
    _from->setText(L::reportPeriodFrom() + QStringLiteral("   ") + BidiText::leftToRight(dateText(_period.from())));
    _to->setText(L::reportPeriodTo() + QStringLiteral("   ") + BidiText::leftToRight(dateText(_period.to())));
}

void SupplierReportPeriodDialog::askDate(bool from) {
    pickPartnerReportDate(this, from ? L::reportPeriodFrom() : L::reportPeriodTo(),
                          from ? _period.from() : _period.to(), QDate(2020, 1, 1), QDate(2100, 1, 1),
                          [self = QPointer<SupplierReportPeriodDialog>(this), from](const QDate& day) {
                              // The picker may answer after this dialog has been destroyed; the
                              // guarded pointer is null then and the date is dropped.
                              if (!self) return;
                              from ? self->pickFrom(day) : self->pickTo(day);
                          });
}
