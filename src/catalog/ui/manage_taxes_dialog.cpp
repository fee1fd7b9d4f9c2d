/*
 * Lists the taxes in a dialog with their rate and default flag, and adds, edits and deletes them.
 * Adding and editing share _promptTax(), which checks the typed name and rate and hands a TaxInput
 * to the callback. The callback runs the service call and reload() together inside the base
 * class's applyChange(), which reports success or failure. reload() sorts the rows and _showRows()
 * rebuilds the widgets. _closed, set when the dialog finishes, keeps late answers from changing
 * anything.
 */
#include "catalog/ui/manage_taxes_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ui_style_tokens.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "foundation/double_text.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/window_modal.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

ManageTaxesDialog::ManageTaxesDialog(AccountingService& service, QWidget* parent)
    : MasterDataDialog(parent, L::invManageTaxesOption(), L::invTaxesSubtitle(),
                       AppTheme::instance().colors().taxesAccent, L::invTaxAddTitle(), L::invNoTaxes()),
      _service(service) {
    setObjectName(QStringLiteral("manageTaxesDialog"));
    connect(addButton(), &QPushButton::clicked, this, [this] { _add(); });
    connect(this, &QDialog::finished, this, [this] { _closed = true; });
    reload();
}

// Turns typed text into a rate, or nullopt when it is not one. " 12,5 " becomes "12.5" and gives
// 12.5, and "1e2" gives 100. "1,234.5" becomes "1.234.5" and fails the pattern because of its
// second point; "1e3" passes the pattern but fails the range.
std::optional<double> ManageTaxesDialog::parsePercent(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // ASCII digits only: Arabic-Indic digits, "inf" and "nan" are not rates.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The C locale expects "." as the decimal point whatever the user's locale is, which matches
    // the replacement above.
    const double value = QLocale::c().toDouble(t, &ok);
    // Both ends are allowed, so 0 and 100 are valid rates.
    if (!ok || !(value >= 0.0 && value <= 100.0))
        return std::nullopt;
    return value;
}

QString ManageTaxesDialog::percentSummary(double percent, bool isDefault) {
    QString line = L::invTaxPercentSummary(percent);
    if (isDefault)
        line += QStringLiteral(" • ") + L::invTaxDefaultLabel();
    return line;
}

void ManageTaxesDialog::reload() {
    _loading = true;
    setLoading(true);
    std::vector<TaxRow> rows;
    try {
        rows = _service.catalog().listTaxes();
    } catch (const std::exception&) {
        // The dialog stays in its loading state; it can still be closed.
        return;
    }
    // After the dialog has finished the rows are dropped and its widgets are left alone.
    if (_closed)
        return;
    // The stored order decides first and the name, ignoring case, only breaks ties: (1, "VAT"),
    // (1, "exempt"), (0, "Zero") come out as Zero, exempt, VAT.
    std::stable_sort(rows.begin(), rows.end(), [](const TaxRow& a, const TaxRow& b) {
        if (a.sortOrder != b.sortOrder)
            return a.sortOrder < b.sortOrder;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    _rows = std::move(rows);
    _loading = false;
    // Must come before _showRows(), which would otherwise leave both the list and the empty text
    // hidden.
    setLoading(false);
    _showRows();
}

void ManageTaxesDialog::_showRows() {
    QList<QWidget*> widgets;
    for (const TaxRow& row : _rows) {
        // The handlers keep copies of the row, so they stay valid after reload() has replaced
        // _rows.
        widgets.append(makeRow(row.name, percentSummary(row.percent, row.isDefault),
                               L::invTaxEditTitle(), [this, row] { _edit(row); }, [this, row] { _delete(row); }));
    }
    setRows(widgets);
}

void ManageTaxesDialog::_promptTax(std::function<void(const TaxInput&)> entered, const QString& title,
                                   const QString& initialName, double initialPercent, bool initialDefault) {
    auto* prompt = new QDialog(this);
    QVBoxLayout* v = beginPrompt(*prompt, QStringLiteral("taxPrompt"), title);

    auto* name = new QLineEdit(initialName, prompt);
    name->setObjectName(QStringLiteral("taxName"));
    UiStyleTokens::applyFormFieldDecoration(name, L::invTaxNameLabel());
    v->addWidget(name);
    v->addSpacing(12);
    // QString::number() writes "." whatever the locale, so 15 appears as "15.00" and
    // parsePercent() can read it back unchanged.
    auto* percent = new QLineEdit(QString::number(initialPercent, 'f', 2), prompt);
    percent->setObjectName(QStringLiteral("taxPercent"));
    percent->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    UiStyleTokens::applyFormFieldDecoration(percent, L::invTaxPercentLabel());
    v->addWidget(percent);
    auto* isDefault = new QCheckBox(L::invTaxDefaultLabel(), prompt);
    isDefault->setObjectName(QStringLiteral("taxDefault"));
    isDefault->setChecked(initialDefault);
    v->addWidget(isDefault);

    MasterDataDialog::addPromptButtons(*prompt, v, QStringLiteral("tax"));
    name->setFocus();

    WindowModal::ask(prompt, [this, name, percent, isDefault, entered = std::move(entered)] {
        const QString trimmed = name->text().trimmed();
        const std::optional<double> rate = parsePercent(percent->text());
        // Tests whether a rate was parsed, not its value, so a rate of 0 is accepted. One message
        // serves for a blank name and for a bad rate.
        if (trimmed.isEmpty() || !rate) {
            toast(L::invTaxPercentInvalid(), true);
            return;
        }
        // Filled by position, in the order TaxInput declares its fields: default flag, name,
        // percent.
        entered(TaxInput{isDefault->isChecked(), trimmed, *rate});
    });
}

void ManageTaxesDialog::_add() {
    _promptTax([this](const TaxInput& input) { _addTax(input); }, L::invTaxAddTitle());
}

void ManageTaxesDialog::_addTax(const TaxInput& input) {
    if (_closed)
        return;
    // applyChange() runs the lambda before it returns, so capturing `input` by reference is fine
    // here. The prompt and row callbacks run later and therefore capture copies.
    applyChange(
        [&] {
            _service.catalog().addTax(input.isDefault, input.name, input.percent);
            reload();
        },
        L::invTaxSaved());
}

void ManageTaxesDialog::_edit(const TaxRow& row) {
    _promptTax([this, row](const TaxInput& input) { _updateTax(row, input); }, L::invTaxEditTitle(), row.name,
               row.percent, row.isDefault);
}

void ManageTaxesDialog::_updateTax(const TaxRow& row, const TaxInput& input) {
    if (_closed)
        return;
    applyChange(
        [&] {
            // The arguments go flag, name, id, percent; the id comes from the edited row and the
            // rest from the prompt.
            _service.catalog().updateTax(input.isDefault, input.name, row.id, input.percent);
            reload();
        },
        L::invTaxUpdated());
}

void ManageTaxesDialog::_delete(const TaxRow& row) {
    confirmDelete(this, L::invTaxDeleteConfirm(), [this, row] { _deleteConfirmed(row); });
}

void ManageTaxesDialog::_deleteConfirmed(const TaxRow& row) {
    if (_closed)
        return;
    applyChange(
        [&] {
            // When the deletion throws, reload() is skipped, so the list stays as it was and
            // applyChange() shows the error.
            _service.catalog().deleteTax(row.id);
            reload();
        },
        L::invTaxDeleted());
}

void openManageTaxesDialog(AccountingService& service, QWidget* parent, std::function<void()> closed) {
    // Tested first because building the dialog already reads the taxes; without the right,
    // `closed` is not run.
    if (!service.context().permissions().canManageProductsBasic()) {
        openNoPermissionNotice(parent);
        return;
    }
    WindowModal::open(new ManageTaxesDialog(service, parent), [closed = std::move(closed)](int) {
        if (closed) {
            closed();
        }
    });
}
