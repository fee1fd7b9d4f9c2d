/*
 * Builds the customer card around the widgets and save flow of PartnerFormDialog, adding a credit
 * limit field of its own. The constructor lays out the widgets, then fills them from the partner
 * when there is one. On the way to a save, readExtraFields turns the limit's text into
 * _creditLimitValue, which update and fillNew then pass on; both rely on that check having
 * succeeded first.
 */
#include "partners/ui/customer_form_page.h"
#include "partners/ui/partner_form_style.h"

#include "domain/accounting_service.h"
#include "foundation/book_limits.h"
#include "foundation/double_text.h"
#include "l10n/app_localizations.h"
#include "partners/master_entity.h"
#include "partners/partner_service.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/window_modal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QtNumeric>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using L = AppLocalizations;

CustomerFormPage::CustomerFormPage(AccountingService& service, std::optional<PartnerRow> customer, QWidget* parent)
    : PartnerFormDialog(PartnerKind::Customer, service, std::move(customer), parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("customerFormPage"));
    setWindowTitle(isEdit() ? L::customerFormTitleEdit() : L::customerFormTitleNew());
    setStyleSheet(PartnerFormStyle::fieldStyle() + QStringLiteral("QDialog#customerFormPage { background: %1; }")
                                                       .arg(AppDesign::css(colors.surfaceCard)));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 14, 16, 14);
    root->setSpacing(10);

    auto* body = new QWidget(this);
    // Called before the layouts below take up _closeIcon, _name, _save and the other inherited
    // widgets.
    makeCommonFields(body, QStringLiteral("customer"), L::customerFormNameHint());

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("customerFormTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    header->addWidget(title);
    if (isEdit()) {
        auto* number = new QLabel(L::customerFormNumber(serialNumber()), this);
        number->setObjectName(QStringLiteral("customerFormNumber"));
        number->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;")
                                  .arg(AppDesign::css(colors.textMuted)));
        header->addWidget(number);
    }
    header->addStretch(1);
    header->addWidget(_closeIcon);
    root->addLayout(header);

    // Six columns let the rows divide differently: the name and the notes span all six, phone and
    // address take 2 + 4, credit limit and alert days 3 + 3.
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    QWidget* nameBox = PartnerFormStyle::labelled(PartnerFormStyle::label(L::customerFormName(), body, true), _name, body);
    // The error label joins the name's own box, so it shows with the field and needs no grid row.
    // This relies on labelled returning a widget that has a layout.
    nameBox->layout()->addWidget(_nameError);
    grid->addWidget(nameBox, 0, 0, 1, 6);
    grid->addWidget(PartnerFormStyle::labelled(PartnerFormStyle::label(L::customerFormPhone(), body), _phone, body), 1, 0, 1, 2);
    grid->addWidget(PartnerFormStyle::labelled(PartnerFormStyle::label(L::customerFormAddress(), body), _address, body), 1, 2, 1, 4);

    _creditLimit = PartnerFormStyle::lineField(QStringLiteral("0"), body);
    _creditLimit->setObjectName(QStringLiteral("customerCreditLimit"));
    // The pattern limits typing to digits and dots but still lets through text such as "1.2.3" or
    // a lone dot, so readExtraFields has to parse the text again. Text set from code is not held
    // back by a validator.
    _creditLimit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), _creditLimit));
    grid->addWidget(PartnerFormStyle::labelled(PartnerFormStyle::label(L::customerFormCreditLimit(), body), _creditLimit, body), 2, 0, 1, 3);
    grid->addWidget(PartnerFormStyle::labelled(PartnerFormStyle::label(L::customerFormAlertDays(), body), _alertDays, body), 2, 3, 1, 3);

    _notes->setPlaceholderText(L::customerFormOptional());
    grid->addWidget(PartnerFormStyle::labelled(PartnerFormStyle::label(L::customerFormNotes(), body), _notes, body), 3, 0, 1, 6);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    root->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->addWidget(_save, 1);
    actions->addWidget(_close, 1);
    root->addLayout(actions);
    // Has to follow the creation of _creditLimit, which is a null pointer until then.
    wireButtons({_name, _phone, _address, _creditLimit, _alertDays});

    fillFromPartner();
    if (_partner) {
        // _creditLimit is private to this class, so the base class's fill cannot reach it. A new
        // customer keeps the empty field with its "0" placeholder, which reads back as 0.
        _creditLimit->setText(DoubleText::toQString(_partner->creditLimit));
    }
    const QSize room = DialogFit::room(parent);
    // The height may reach 90% of the room but the cap never drops below 360: a room 800 high
    // gives 720, one 300 high gives 360 instead of 270.
    setMaximumSize(520, std::max(360, int(room.height() * 0.9)));
    DialogFit::fit(this, QSize(520, 520));
}

CustomerFormPage* CustomerFormPage::open(AccountingService& service, QWidget* parent, std::optional<PartnerRow> customer,
                                     std::function<void()> saved) {
    auto* form = new CustomerFormPage(service, std::move(customer), parent);
    WindowModal::open(form, [form, saved = std::move(saved)](int) {
        // The dialog code passed to the callback is ignored; the form's own optional result
        // decides, and an empty one counts as not saved. An empty `saved` function is allowed.
        if (form->result().value_or(false) && saved) {
            saved();
        }
    });
    return form;
}

bool CustomerFormPage::readExtraFields() {
    // An unreadable limit counts as none (0); a value too large to be a
    // real ceiling is refused.
    QString limitText = BookLimits::westernDigits(_creditLimit->text()).trimmed();
    // A comma counts as the decimal sign, not as a thousands separator: "12,5" is read as 12.5.
    limitText.replace(QLatin1Char(','), QLatin1Char('.'));
    bool readable = false;
    double creditLimit = limitText.toDouble(&readable);
    static const QRegularExpression numberForm(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!readable) {
        // A well-formed number that still cannot be read is too large.
        creditLimit = numberForm.match(limitText).hasMatch() ? qInf() : 0;
    }
    // The finite test comes on top of the two comparisons because NaN would pass both of them. A
    // limit of exactly kMaxAmount is accepted.
    if (!std::isfinite(creditLimit) || creditLimit > PartnerService::kMaxAmount || creditLimit < 0) {
        showMessage(L::customerFormCreditLimitInvalid());
        return false;
    }
    // Stored after the checks, so a refused text leaves the earlier value as it was.
    _creditLimitValue = creditLimit;
    return true;
}

// Needs _partner to be set, since its id is read without a test. The name and alert days arrive as
// arguments, the limit comes from readExtraFields, and the remaining texts are read from their
// fields here.
void CustomerFormPage::update(const QString& name, std::optional<qint64> alertDays) {
    _service.partners().records().updateCustomer(_partner->id, name, _phone->text().trimmed(),
                                                 _address->text().trimmed(), _creditLimitValue, alertDays,
                                                 _notes->toPlainText().trimmed());
}

void CustomerFormPage::fillNew(MasterEntity& entity) { entity.creditLimit = _creditLimitValue; }

QString CustomerFormPage::savedText() const { return isEdit() ? L::customerFormUpdated() : L::customerFormAdded(); }
