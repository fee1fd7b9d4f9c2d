#include "partners/ui/customer_form_page.h"
#include "partners/ui/partner_form_style.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/double_text.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "partners/partner_amount_text.h"
#include "partners/partner_service.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QUuid>
#include <QtNumeric>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using L = AppLocalizations;

namespace {
QLabel* fieldLabel(const QString& text, QWidget* parent, bool required = false) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(text.toHtmlEscaped() +
                   (required ? QStringLiteral("<span style='color:#C62828'> *</span>") : QString()));
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    return label;
}

QLineEdit* field(const QString& hint, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    edit->setMinimumHeight(38);
    return edit;
}

QWidget* column(QLabel* label, QWidget* input, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(label);
    v->addWidget(input);
    return w;
}
} // namespace

CustomerFormPage::CustomerFormPage(AccountingService& service, std::optional<PartnerRow> customer, QWidget* parent)
    : QDialog(parent), _service(service), _customer(std::move(customer)) {
    setObjectName(QStringLiteral("customerFormPage"));
    setModal(true);
    setWindowTitle(isEdit() ? L::customerFormTitleEdit() : L::customerFormTitleNew());
    UiStyleTokens::rtlArabicShell(this);
    setStyleSheet(PartnerFormStyle::fieldStyle() + QStringLiteral("QDialog#customerFormPage { background: white; }"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 14, 16, 14);
    root->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("customerFormTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    header->addWidget(title);
    if (isEdit()) {
        auto* number = new QLabel(L::customerFormNumber(serialNumber()), this);
        number->setObjectName(QStringLiteral("customerFormNumber"));
        number->setStyleSheet(QStringLiteral("color: #64748B; font-weight: 600;"));
        header->addWidget(number);
    }
    header->addStretch(1);
    _closeIcon = new QToolButton(this);
    _closeIcon->setObjectName(QStringLiteral("customerFormCloseIcon"));
    _closeIcon->setIcon(KitIcons::icon(QStringLiteral("close"), QColor(0x47, 0x55, 0x69), 20));
    _closeIcon->setAutoRaise(true);
    _closeIcon->setToolTip(L::close());
    connect(_closeIcon, &QToolButton::clicked, this, [this] { closeWith(false); });
    header->addWidget(_closeIcon);
    root->addLayout(header);

    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);

    _name = field(L::customerFormNameHint(), body);
    _name->setObjectName(QStringLiteral("customerName"));
    _nameError = new QLabel(L::customerFormNameRequired(), body);
    _nameError->setObjectName(QStringLiteral("customerNameError"));
    _nameError->setStyleSheet(QStringLiteral("color: #C62828; font-size: 12px;"));
    _nameError->hide();
    auto* nameBox = column(fieldLabel(L::customerFormName(), body, true), _name, body);
    nameBox->layout()->addWidget(_nameError);
    grid->addWidget(nameBox, 0, 0, 1, 6);

    _phone = field(QStringLiteral("05xxxxxxxx"), body);
    _phone->setObjectName(QStringLiteral("customerPhone"));
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _address = field(L::customerFormAddressHint(), body);
    _address->setObjectName(QStringLiteral("customerAddress"));
    grid->addWidget(column(fieldLabel(L::customerFormPhone(), body), _phone, body), 1, 0, 1, 2);
    grid->addWidget(column(fieldLabel(L::customerFormAddress(), body), _address, body), 1, 2, 1, 4);

    _creditLimit = field(QStringLiteral("0"), body);
    _creditLimit->setObjectName(QStringLiteral("customerCreditLimit"));
    _creditLimit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), _creditLimit));
    _alertDays = field(L::customerFormOptional(), body);
    _alertDays->setObjectName(QStringLiteral("customerAlertDays"));
    _alertDays->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), _alertDays));
    grid->addWidget(column(fieldLabel(L::customerFormCreditLimit(), body), _creditLimit, body), 2, 0, 1, 3);
    grid->addWidget(column(fieldLabel(L::customerFormAlertDays(), body), _alertDays, body), 2, 3, 1, 3);

    _notes = new QPlainTextEdit(body);
    _notes->setObjectName(QStringLiteral("customerNotes"));
    _notes->setPlaceholderText(L::customerFormOptional());
    _notes->setTabChangesFocus(true);
    _notes->setFixedHeight(64);
    grid->addWidget(column(fieldLabel(L::customerFormNotes(), body), _notes, body), 3, 0, 1, 6);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    root->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    _save = new QPushButton(L::customerFormSave(), this);
    _save->setObjectName(QStringLiteral("customerFormSave"));
    _save->setMinimumHeight(42);
    UiStyleTokens::applyPrimaryButtonStyle(_save);
    _close = new QPushButton(L::customerFormClose(), this);
    _close->setObjectName(QStringLiteral("customerFormClose"));
    _close->setMinimumHeight(42);
    UiStyleTokens::applyOutlinedButtonStyle(_close);
    actions->addWidget(_save, 1);
    actions->addWidget(_close, 1);
    root->addLayout(actions);
    connect(_save, &QPushButton::clicked, this, &CustomerFormPage::save);
    connect(_close, &QPushButton::clicked, this, [this] { closeWith(false); });

    // Enter moves on to the next field; on the last one it saves.
    const QList<QLineEdit*> order{_name, _phone, _address, _creditLimit, _alertDays};
    for (int i = 0; i < order.size(); ++i) {
        connect(order[i], &QLineEdit::returnPressed, this, [this, order, i] {
            if (i + 1 < order.size()) {
                order[i + 1]->setFocus();
            } else {
                _notes->setFocus();
            }
        });
    }
    _save->setAutoDefault(false);
    _close->setAutoDefault(false);

    if (_customer) {
        _name->setText(_customer->name);
        _phone->setText(_customer->phone);
        _address->setText(_customer->address);
        _creditLimit->setText(DoubleText::toQString(_customer->creditLimit));
        _alertDays->setText(_customer->overdueAlertDays ? QString::number(*_customer->overdueAlertDays) : QString());
        _notes->setPlainText(_customer->notes);
    }
    const QSize room = DialogFit::room(parent);
    setMaximumSize(520, std::max(360, int(room.height() * 0.9)));
    DialogFit::fit(this, QSize(520, 520));
}

std::optional<bool> CustomerFormPage::open(AccountingService& service, QWidget* parent,
                                           std::optional<PartnerRow> customer) {
    CustomerFormPage form(service, std::move(customer), parent);
    form.exec();
    return form.result();
}

QString CustomerFormPage::serialNumber() const {
    const QString n = _customer ? _customer->partnerNumber.trimmed() : QString();
    return n.isEmpty() ? QStringLiteral("—") : n;
}

void CustomerFormPage::showMessage(const QString& text) {
    _lastMessage = text;
    SnackBar::show(this, text, SnackBar::Kind::Error);
}

void CustomerFormPage::setSaving(bool saving) {
    _saving = saving;
    _save->setEnabled(!saving);
    _close->setEnabled(!saving);
    _closeIcon->setEnabled(!saving);
    _save->setText(saving ? L::customerFormSaving() : L::customerFormSave());
}

void CustomerFormPage::closeWith(bool saved) {
    if (_saving) {
        return;
    }
    _result = saved;
    done(saved ? QDialog::Accepted : QDialog::Rejected);
}

void CustomerFormPage::save() {
    if (_saving || _result) {
        return;
    }
    const QString name = _name->text().trimmed();
    _nameError->setVisible(name.isEmpty());
    if (name.isEmpty()) {
        _lastMessage = L::customerFormNameRequired();
        _name->setFocus();
        return;
    }
    // An unreadable limit counts as none (0); a value too large to be a
    // real ceiling is refused.
    QString limitText = _creditLimit->text().trimmed();
    limitText.replace(QLatin1Char(','), QLatin1Char('.'));
    bool readable = false;
    double creditLimit = limitText.toDouble(&readable);
    static const QRegularExpression numberForm(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!readable) {
        // A well-formed number that still cannot be read is too large.
        creditLimit = numberForm.match(limitText).hasMatch() ? qInf() : 0;
    }
    if (!std::isfinite(creditLimit) || creditLimit > PartnerService::kMaxAmount) {
        showMessage(L::customerFormCreditLimitInvalid());
        return;
    }
    if (creditLimit < 0) {
        showMessage(L::customerFormCreditLimitInvalid());
        return;
    }
    std::optional<qint64> alertDays;
    if (!PartnerAmountText::parseAlertDays(_alertDays->text(), alertDays)) {
        showMessage(L::customerFormAlertDaysInvalid());
        return;
    }
    const std::optional<AppUserSession>& session = _service.context().session();
    if (!session) {
        return;
    }
    const auto orNone = [](const QString& t) {
        const QString s = t.trimmed();
        return s.isEmpty() ? std::optional<QString>() : std::optional<QString>(s);
    };
    setSaving(true);
    try {
        if (_customer) {
            _service.partners().updateCustomer(_customer->id, name, _phone->text().trimmed(),
                                               _address->text().trimmed(), creditLimit, alertDays,
                                               _notes->toPlainText().trimmed());
        } else {
            MasterEntity entity;
            entity.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            entity.organizationId = session->organizationId;
            entity.branchId = session->branchId;
            entity.name = name;
            entity.phone = orNone(_phone->text());
            entity.address = orNone(_address->text());
            entity.notes = orNone(_notes->toPlainText());
            entity.creditLimit = creditLimit;
            entity.overdueAlertDays = alertDays;
            _service.partners().addMaster(PartnerKind::Customer, entity);
        }
    } catch (const std::exception& e) {
        setSaving(false);
        showMessage(L::customerFormSaveFailed(UserErrorText::of(e)));
        return;
    }
    setSaving(false);
    const QString done = _customer ? L::customerFormUpdated() : L::customerFormAdded();
    _lastMessage = done;
    _result = true;
    _save->setEnabled(false);
    SnackBar::show(parentWidget() ? parentWidget() : this, done, SnackBar::Kind::Success);
    accept();
}
