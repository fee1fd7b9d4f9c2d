/*
 * Lays out the editor's bottom band as one row: the tax chips, the summary, which takes the spare
 * width, and the save button. The chips are rebuilt from scratch by setTaxes, while the other
 * widgets are made once in the constructor. The band keeps no invoice data: the ticked taxes and
 * the save state are handed in, and the user's clicks leave as signals for the owner to act on.
 */
#include "invoicing/ui/invoice_editor_footer_bar.h"

#include "invoicing/ui/invoice_editor_styles.h"
#include "invoicing/ui/invoice_footer_summary.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/ui_style_tokens.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

using L = AppLocalizations;

InvoiceEditorFooterBar::InvoiceEditorFooterBar(DocumentSide side, QWidget* parent)
    : QFrame(parent), _accent(ModuleScreenChrome::invoiceAccent(side)) {
    InvoiceEditorStyles::paintBand(this, QStringLiteral("invoiceEditorFooter"),
                                   QStringLiteral("background:%1;border-top:1px solid %2;")
                                       .arg(AppDesign::css(ModuleScreenChrome::invoiceFooterBg(side)),
                                            AppDesign::css(AppTheme::instance().colors().chipLine)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    _taxChips = new QHBoxLayout;
    _taxChips->setSpacing(6);
    _summary = new InvoiceFooterSummary(this);
    _summary->setAccent(_accent);
    _saveButton = new QPushButton(L::txEditorSaveButton() + QStringLiteral("  (F4)"), this);
    _saveButton->setObjectName(QStringLiteral("editorSaveButton"));
    _saveButton->setMinimumHeight(44);
    _saveButton->setAutoDefault(false);
    // The button takes no focus, so a click on it leaves the keyboard in the field being edited.
    _saveButton->setFocusPolicy(Qt::NoFocus);
    UiStyleTokens::applyPrimaryButtonStyle(_saveButton);
    row->addLayout(_taxChips);
    row->addWidget(_summary, 1);
    row->addWidget(_saveButton);
    connect(_saveButton, &QPushButton::clicked, this, [this] { Q_EMIT saveRequested(); });
}

void InvoiceEditorFooterBar::setTaxes(const std::vector<TaxRow>& taxes, const QSet<QString>& ticked) {
    // takeAt hands the layout item over, so it is deleted here. The chip belongs to the bar and
    // would stay visible without its own deletion, which is deferred because this call may come
    // from that chip's toggled signal.
    while (QLayoutItem* item = _taxChips->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->deleteLater();
        }
        delete item;
    }
    const AppStyleColors& colors = AppTheme::instance().colors();
    for (const TaxRow& t : taxes) {
        auto* chip = new QToolButton(this);
        chip->setObjectName(QStringLiteral("editorTaxChip"));
        chip->setCheckable(true);
        // Ticked before the signal is connected below, so building the chips reports no toggle as
        // if the user had made it.
        chip->setChecked(ticked.contains(t.id));
        chip->setText(t.name + QStringLiteral(" ") + QString::number(t.percent) + QStringLiteral("%"));
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setStyleSheet(
            QStringLiteral("QToolButton{border:1px solid %1;border-radius:12px;padding:4px 10px;"
                           "background:%2;}QToolButton:checked{background:%3;color:%4;}")
                .arg(AppDesign::css(colors.lineControl), AppDesign::css(colors.surfaceCard),
                     AppDesign::css(_accent), AppDesign::css(colors.onAccent)));
        // The handler outlives the loop's reference to the tax, so it keeps its own copy of the
        // id.
        const QString id = t.id;
        connect(chip, &QToolButton::toggled, this, [this, id](bool on) { Q_EMIT taxToggled(id, on); });
        _taxChips->addWidget(chip);
    }
}

void InvoiceEditorFooterBar::setSaveState(const QString& label, bool saving) {
    // With the label "Save", this reads "…  Save" while saving and "Save  (F4)" otherwise.
    _saveButton->setText(saving ? QStringLiteral("…  ") + label : label + QStringLiteral("  (F4)"));
    _saveButton->setEnabled(!saving);
}
