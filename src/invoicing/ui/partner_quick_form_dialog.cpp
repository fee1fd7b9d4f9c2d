/*
 * Collects a partner's few fields and writes them through PartnerService. Whether `existing` holds
 * a value decides the title, the prefilled texts and whether save() updates or adds; the kind
 * decides if there is a credit limit field and which update is called. save() closes the dialog
 * only once the write has returned, and an exception on the way becomes the text of the error
 * label.
 */
#include "invoicing/ui/partner_quick_form_dialog.h"

#include "foundation/uuid_text.h"
#include "l10n/app_localizations.h"
#include "partners/master_entity.h"
#include "partners/partner_service.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/ui_style_tokens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

using L = AppLocalizations;

namespace {
// Gives the trimmed text, or no value when nothing is left: " 12 " becomes "12" and "   " becomes
// nullopt.
std::optional<QString> optionalText(const QLineEdit* field) {
    const QString t = field->text().trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// Zero gives an empty field rather than "0.00"; other values get two decimals and a point whatever
// the locale, so 1500.5 becomes "1500.50".
QString moneyText(double v) {
    return v == 0 ? QString() : QString::number(v, 'f', 2);
}
}  // namespace

// Keeps its own copy of `existing` but just a reference to the service, which has to outlive the
// dialog.
PartnerQuickFormDialog::PartnerQuickFormDialog(PartnerService& partners, PartnerKind kind,
                                               const std::optional<PartnerRow>& existing, QWidget* parent)
    : QDialog(parent), _partners(partners), _kind(kind), _existing(existing) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("editorPartnerForm"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    const bool customer = kind == PartnerKind::Customer;
    const QString title = existing ? L::txPartnerFormEditTitle(existing->name)
                                   : (customer ? L::txAddCustomer() : L::txAddSupplier());
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(title, this);
    heading->setStyleSheet(QStringLiteral("font-weight:700;font-size:17px;"));
    column->addWidget(heading);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    _name = new QLineEdit(this);
    _name->setObjectName(QStringLiteral("partnerFormName"));
    _phone = new QLineEdit(this);
    _phone->setObjectName(QStringLiteral("partnerFormPhone"));
    _address = new QLineEdit(this);
    _address->setObjectName(QStringLiteral("partnerFormAddress"));
    for (QLineEdit* f : {_name, _phone, _address}) {
        f->setMinimumHeight(34);
        f->setMinimumWidth(280);
    }
    form->addRow(L::txPartnerFormName(), _name);
    form->addRow(L::txPhone(), _phone);
    form->addRow(L::txAddress(), _address);
    // For a supplier _creditLimit stays null, so the prefilling below, save() and callers of
    // creditLimitField() have to allow for that.
    if (customer) {
        _creditLimit = new QLineEdit(this);
        _creditLimit->setObjectName(QStringLiteral("partnerFormCreditLimit"));
        _creditLimit->setMinimumHeight(34);
        // Keeps the number reading left to right when the rest of the form runs right to left.
        _creditLimit->setLayoutDirection(Qt::LeftToRight);
        form->addRow(L::txPartnerFormCreditLimit(), _creditLimit);
    }
    column->addLayout(form);
    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("partnerFormError"));
    _error->setWordWrap(true);
    _error->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.formError)));
    // Takes no room in the layout until save() has something to report.
    _error->hide();
    column->addWidget(_error);
    auto* actions = new QHBoxLayout;
    auto* saveButton = new QPushButton(L::save(), this);
    saveButton->setObjectName(QStringLiteral("partnerFormSave"));
    UiStyleTokens::applyPrimaryButtonStyle(saveButton);
    // Enter in one of the fields presses this button, and Cancel gives up its auto default so that
    // it doesn't take that role when focused.
    saveButton->setDefault(true);
    auto* cancel = new QPushButton(L::cancel(), this);
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    cancel->setAutoDefault(false);
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(saveButton);
    column->addLayout(actions);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (existing) {
        _name->setText(existing->name);
        _phone->setText(existing->phone);
        _address->setText(existing->address);
        if (_creditLimit) {
            _creditLimit->setText(moneyText(existing->creditLimit));
        }
    }
    DialogFit::fit(this, QSize(440, 0));
    _name->setFocus();
}

// Parsing the limit and writing the record share one try block, so a limit that can't be read and
// a refused write both end in the error label with the typed text still in place.
bool PartnerQuickFormDialog::save() {
    try {
        // With no limit field, the value is the stored one for an existing partner and 0 for a new
        // one.
        const double limit = _creditLimit ? PartnerRecords::parseCreditLimit(_creditLimit->text())
                                          : (_existing ? _existing->creditLimit : 0.0);
        const QString name = _name->text().trimmed();
        if (_existing) {
            if (_kind == PartnerKind::Customer) {
                // The form has no fields for the alert days and the notes, so the values it was
                // opened with are passed back to keep them.
                _partners.records().updateCustomer(_existing->id, name, _phone->text().trimmed(),
                                                   _address->text().trimmed(), limit,
                                                   _existing->overdueAlertDays, _existing->notes);
            } else {
                // Here the notes come before the alert days, the other way round from
                // updateCustomer.
                _partners.records().updateSupplier(_existing->id, name, _phone->text().trimmed(),
                                                   _address->text().trimmed(), _existing->notes,
                                                   _existing->overdueAlertDays);
            }
            _savedId = _existing->id;
        } else {
            MasterEntity e;
            // The id is made here, before the write, so it can be reported through savedId()
            // without reading the record back.
            e.id = UuidText::v4();
            e.name = name;
            // A blank phone or address is left unset in a new record, whereas the updates above
            // pass an empty string.
            e.phone = optionalText(_phone);
            e.address = optionalText(_address);
            e.creditLimit = limit;
            _partners.records().addMaster(_kind, e);
            // Set after addMaster has returned, so a failed attempt leaves the earlier value
            // alone.
            _savedId = e.id;
        }
    } catch (const std::exception& e) {
        _error->setText(UserErrorText::of(e));
        _error->show();
        return false;
    }
    accept();
    return true;
}
