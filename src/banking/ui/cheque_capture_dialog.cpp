/*
 * Collects the details of one cheque in a form and hands them back as a ChequeDraft; the cheque
 * itself is not recorded here. Construction builds the fields, loads the banks and recent cheques,
 * and lets smart fill suggest a bank, number and due date from them. The dates live in _issue and
 * _due, and _refreshDates copies them into the editors and chips, so a date change goes through
 * those two values first. Flags mark changes made by the code, so that the change signals do not
 * treat them as user input. Saving validates, asks again whether the number is taken, and sets
 * _draft before accepting, because the close callback reads it from there.
 */
#include "banking/ui/cheque_capture_dialog.h"
#include "ui_kit/layout_items.h"
#include "ui_kit/interface_calendar.h"
#include "storage/user_error_text.h"

#include "banking/banking_service.h"
#include "banking/cheque_image_storage.h"
#include "banking/finance_amount_text.h"
#include "banking/next_reference_number.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_image_picker.h"
#include "banking/ui/finance_dialog_header.h"
#include "banking/ui/finance_notice_dialog.h"
#include "banking/ui/finance_soft_card.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "l10n/amount_entry.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/window_modal.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Days from issue to due, one chip each; 0 gets the "today" label. A chip is checked only on an
// exact match, so a gap of 10 days leaves them all unchecked.
const int kOffsets[] = {0, 7, 15, 30, 60};

// Drops the time of day, so days are added from the start of the day and not from the moment the
// form was opened.
QDateTime dayOf(const QDateTime& t) { return t.date().startOfDay(); }

} // namespace

// A missing previous number is passed on as a null string. The result may be empty, in which case
// smart fill leaves the number field alone.
std::optional<QString> ChequeCaptureDialog::suggestNextChequeNumber(const std::optional<QString>& previous) {
    return NextReferenceNumber::propose(previous.value_or(QString()));
}

// Returns while the dialog is still open; the outcome arrives through the callbacks, and either
// may be empty. An accepted dialog that holds a draft goes to captured, and every other ending
// goes to cancelled. The draft is passed by reference, so a callback that needs it later must copy
// it.
ChequeCaptureDialog* ChequeCaptureDialog::openChequeCaptureDialog(AccountingService& service, QWidget* parent,
                                                                  const QString& drawerName, bool incoming,
                                                                  double amount,
                                                                  std::function<void(const ChequeDraft&)> captured,
                                                                  std::function<void()> cancelled) {
    auto* dialog = new ChequeCaptureDialog(service, drawerName, incoming, amount, parent);
    // The draft is read while the dialog still lives.
    WindowModal::open(dialog, [dialog, captured = std::move(captured), cancelled = std::move(cancelled)](int result) {
        if (result == QDialog::Accepted && dialog->draft()) {
            if (captured) {
                captured(*dialog->draft());
            }
        } else if (cancelled) {
            cancelled();
        }
    });
    return dialog;
}

// The order in the body matters. The notice handler, the question handler and both dates are set
// before _build, which ends by showing the dates. _loadSmart needs the finished widgets, and
// fitToBody comes last because smart fill decides which rows are visible.
ChequeCaptureDialog::ChequeCaptureDialog(AccountingService& service, const QString& drawerName, bool incoming,
                                         double amount, QWidget* parent)
    : FinanceFormDialog(Frame{incoming ? L::chqTitleIn() : L::chqTitleOut(), incoming ? L::chqSmartIn() : L::chqSmartOut(),
                              FinanceHubUi::headerBlue(), QStringLiteral("content_copy"), L::chqSave(), 500, 440, 0.92},
                        parent),
      _service(service), _incoming(incoming), _amount(amount), _suggestedDrawer(drawerName.trimmed()) {
    setObjectName(QStringLiteral("chequeCaptureDialog"));
    _notice = [this](const QString& m) { FinanceNoticeDialog::show(this, m); };
    _question = [this](const QString& title, const QString& text, std::function<void()> yes) {
        // The edit button is the default, so pressing Enter returns to the form. Only a click on
        // the continue button runs yes; closing the box in another way counts as going back to
        // edit.
        auto* box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::NoButton, this);
        box->setObjectName(QStringLiteral("duplicateChequeQuestion"));
        box->setLayoutDirection(Qt::RightToLeft);
        QPushButton* edit = box->addButton(L::chqEdit(), QMessageBox::RejectRole);
        QPushButton* go = box->addButton(L::chqContinue(), QMessageBox::AcceptRole);
        box->setDefaultButton(edit);
        WindowModal::open(box, [box, go, yes = std::move(yes)](int) {
            if (box->clickedButton() == go) {
                yes();
            }
        });
    };
    // Both dates start equal, which gives an offset of 0 and checks the "today" chip unless smart
    // fill moves the due date.
    _issue = LocalTimestamp::currentDateTime();
    _due = _issue;
    _build();
    _loadSmart();
    fitToBody();
}

void ChequeCaptureDialog::_build() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    header()->titleLabel()->setObjectName(QStringLiteral("chequeTitle"));
    header()->closeButton()->setObjectName(QStringLiteral("chequeClose"));
    cancelButton()->setObjectName(QStringLiteral("chequeCancel"));
    saveButton()->setObjectName(QStringLiteral("chequeSave"));
    _saveButton = saveButton();
    setSaveAction([this] { save(); });
    QWidget* body = this->body();
    QVBoxLayout* bl = bodyLayout();

    const Hint hint = addHint(FinanceHubUi::kindAccent(FinanceAccountKind::Bank));
    _hintCard = hint.box;
    _hintLabel = hint.label;
    _hintLabel->setObjectName(QStringLiteral("chequeHint"));

    bl->addWidget(new QLabel(L::chqNumber(), body));
    _number = new QLineEdit(body);
    _number->setObjectName(QStringLiteral("chequeNumberField"));
    bl->addWidget(_number);
    _numberError = new QLabel(L::chqNumberUsed(), body);
    _numberError->setObjectName(QStringLiteral("chequeNumberUsed"));
    _numberError->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px;").arg(FinanceHubUi::outgoingColor().name()));
    _numberError->hide();
    bl->addWidget(_numberError);
    // textChanged fires for typing and for setText alike, so _settingNumber tells a suggestion
    // from an edit. Once _numberEditedByUser is set it stays set, even if the field is emptied
    // again, and smart fill no longer proposes a number.
    connect(_number, &QLineEdit::textChanged, this, [this] {
        if (!_settingNumber) {
            _numberEditedByUser = true;
        }
        _onNumberChanged();
    });

    bl->addWidget(new QLabel(L::chqDrawer(), body));
    _drawer = new QLineEdit(_suggestedDrawer, body);
    _drawer->setObjectName(QStringLiteral("drawerField"));
    connect(_drawer, &QLineEdit::returnPressed, this, &ChequeCaptureDialog::submitDrawer);
    bl->addWidget(_drawer);
    _drawerChipsBox = new QWidget(body);
    // The layout installs itself on the box given as its parent, which then owns it; later code
    // reaches it through layout().
    new KitFlowLayout(6, Qt::AlignLeading, _drawerChipsBox);
    _drawerChipsBox->layout()->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(_drawerChipsBox);

    auto* bankCaption = new QLabel(L::chqBank(), body);
    bankCaption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    bl->addWidget(bankCaption);
    _bankSearch = new QLineEdit(body);
    _bankSearch->setObjectName(QStringLiteral("bankSearch"));
    _bankSearch->setPlaceholderText(L::chqBankSearch());
    // Stays hidden until _loadSmart knows how many banks there are.
    _bankSearch->hide();
    connect(_bankSearch, &QLineEdit::textChanged, this, [this] { _refreshBanks(); });
    bl->addWidget(_bankSearch);
    _bankChipsBox = new QWidget(body);
    new KitFlowLayout(6, Qt::AlignLeading, _bankChipsBox);
    _bankChipsBox->layout()->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(_bankChipsBox);
    _noBank = new QLabel(L::chqNoBank(), body);
    _noBank->setObjectName(QStringLiteral("noBankLine"));
    _noBank->setStyleSheet(QStringLiteral("color: %1;").arg(FinanceHubUi::outgoingColor().name()));
    _noBank->hide();
    bl->addWidget(_noBank);

    bl->addWidget(new QLabel(L::chqAmount(), body));
    _amountField = new QLineEdit(FinanceAmountText::twoDecimals(_amount), body);
    _amountField->setObjectName(QStringLiteral("chequeAmountField"));
    // Limits typing to digits, dots and commas but does not check their order: "1.2.3" can be
    // typed, and an empty field is allowed. Whether the text is an amount is decided by the parse
    // in save.
    _amountField->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), _amountField));
    _amountField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    bl->addWidget(_amountField);

    auto* dates = new QHBoxLayout;
    // Builds one captioned date card and stores the new editor in the member passed by reference.
    // The lambda captures locals by reference, so it must not be kept beyond this method.
    auto makeDate = [&](const QString& captionText, QDateEdit*& edit, const char* name) {
        auto* box = new QWidget;
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        auto* c = new QLabel(captionText, box);
        c->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; border: none;")
                             .arg(AppDesign::css(colors.textMuted)));
        l->addWidget(c);
        edit = new QDateEdit(box);
        edit->setObjectName(QString::fromLatin1(name));
        // Dates read year first, in the order of the format, also inside the
        // Arabic form.
        edit->setCalendarPopup(true);
        edit->setDateRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        InterfaceCalendar::dress(edit);
        l->addWidget(edit);
        dates->addWidget(new FinanceSoftCard(box, colors.surfaceCard, 10, {}, body), 1);
    };
    makeDate(L::chqIssueDate(), _issueEdit, "issueDate");
    makeDate(L::chqDueDate(), _dueEdit, "dueDate");
    // Setting a date from code emits dateChanged as well. Without the guard, _refreshDates would
    // re-enter pickIssueDay halfway through and recompute the due date while the due editor still
    // shows the old one.
    connect(_issueEdit, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!_settingDates) pickIssueDay(d);
    });
    connect(_dueEdit, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!_settingDates) pickDueDay(d);
    });
    bl->addLayout(dates);

    auto* offsetsBox = new QWidget(body);
    auto* offsets = new KitFlowLayout(6, Qt::AlignLeading, offsetsBox);
    offsets->setContentsMargins(0, 0, 0, 0);
    for (int n : kOffsets) {
        auto* chip = new QPushButton(n == 0 ? L::chqDueToday() : L::chqDueAfter(n), offsetsBox);
        chip->setCheckable(true);
        chip->setStyleSheet(FinanceHubUi::chipStyle(FinanceHubUi::kindAccent(FinanceAccountKind::Bank)));
        // Connected to clicked, not toggled, because _refreshDates calls setChecked on the chips
        // and that must not apply an offset again. The refresh after a click also unchecks the
        // previous chip.
        connect(chip, &QPushButton::clicked, this, [this, n] { applyOffset(n); });
        offsets->addWidget(chip);
        _offsetChips.emplace_back(n, chip);
    }
    bl->addWidget(offsetsBox);

    _imageButton = new QPushButton(L::chqUploadImage(), body);
    _imageButton->setObjectName(QStringLiteral("chequeImageButton"));
    connect(_imageButton, &QPushButton::clicked, this, &ChequeCaptureDialog::_pickImage);
    bl->addWidget(_imageButton);
    _imagePreview = new QLabel(body);
    _imagePreview->setAlignment(Qt::AlignCenter);
    _imagePreview->setFixedHeight(120);
    _imagePreview->hide();
    bl->addWidget(_imagePreview);
    bl->addStretch(1);
    _refreshDates();
}

// Fills the bank and recent cheque lists, then draws everything that depends on them. If either
// query fails both lists are cleared, so the form never works with half of the data; it still
// opens, but save refuses because no bank can be chosen.
void ChequeCaptureDialog::_loadSmart() {
    _saveButton->setEnabled(false);
    try {
        _banks = _service.banking().listBanks();
        _recent = _service.banking().recentCheques();
    } catch (const ServiceException&) {
        // The form opens without banks and without smart fill.
        _banks.clear();
        _recent.clear();
    }
    _saveButton->setEnabled(true);
    // The search field appears from seven banks on.
    _bankSearch->setVisible(_banks.size() > 6);
    _refreshDrawerChips();
    _refreshBanks();
    _applySmartFill();
}

// Finds the drawer's first entry in _recent, ignoring case and outer spaces. It gives the latest
// cheque only because the list runs newest first, the same order smart fill relies on when it
// takes the front entry as the newest.
std::optional<ChequeRow> ChequeCaptureDialog::_lastForDrawer() const {
    const QString drawer = _drawer->text().trimmed();
    if (drawer.isEmpty()) {
        return std::nullopt;
    }
    for (const ChequeRow& c : _recent) {
        if (c.drawerName.trimmed().compare(drawer, Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    return std::nullopt;
}

// Suggests values from the drawer's last cheque, falling back to the newest cheque of any drawer
// for the bank and number. It runs again whenever a drawer is submitted or picked, so a bank
// chosen by the user and a number already in the field are left alone, while the due date can be
// set anew. The hint line is rebuilt on each run. With no banks nothing is suggested.
void ChequeCaptureDialog::_applySmartFill() {
    if (_banks.empty()) {
        return;
    }
    QStringList hints;
    const auto last = _lastForDrawer();
    const std::optional<ChequeRow> newest = _recent.empty() ? std::nullopt : std::optional<ChequeRow>(_recent.front());
    if (!_bankChosenByUser) {
        QString candidate;
        if (last && last->bankId) {
            candidate = last->bankId->trimmed();
        } else if (newest && newest->bankId) {
            candidate = newest->bankId->trimmed();
        }
        // The candidate may name a bank that is no longer listed, so it is looked up and not used
        // directly. An empty candidate matches nothing, even an account with an empty id. When the
        // lookup fails, a sole bank is taken; otherwise the present selection stays.
        const auto bank = std::find_if(_banks.begin(), _banks.end(),
                                       [&](const FinanceAccountRow& b) { return !candidate.isEmpty() && b.id == candidate; });
        if (bank != _banks.end()) {
            _bankId = bank->id;
            _bankName = bank->name;
            const QString name = last ? last->bankName.value_or(bank->name) : bank->name;
            if (!name.trimmed().isEmpty()) {
                hints << (last ? L::chqHintDrawerBank(_drawer->text().trimmed()) : L::chqHintLastBank());
            }
        } else if (_banks.size() == 1) {
            _bankId = _banks.front().id;
            _bankName = _banks.front().name;
            hints << L::chqHintOnlyBank();
        }
    }
    if (!_numberEditedByUser && _number->text().trimmed().isEmpty()) {
        std::optional<QString> previous;
        if (last && !last->chequeNumber.isNull()) {
            previous = last->chequeNumber;
        } else if (newest) {
            previous = newest->chequeNumber;
        }
        if (const auto next = suggestNextChequeNumber(previous)) {
            // textChanged runs inside setText, so the flag has to be raised around the call for
            // the suggestion not to count as a user edit.
            _settingNumber = true;
            _number->setText(*next);
            _settingNumber = false;
            hints << L::chqHintNumber(*next);
        }
    }
    if (last && last->issueDate) {
        const QDateTime issued = LocalTimestamp::parse(*last->issueDate);
        const QDateTime due = LocalTimestamp::parse(last->dueDate);
        if (issued.isValid() && due.isValid()) {
            // Repeats the drawer's last payment term. A cheque issued on the 1st and due on the
            // 16th gives n = 15, so the new one falls due 15 days after its issue day and the
            // 15-day chip is checked. A gap of 0 is applied without a hint; a negative gap or one
            // above 180 days leaves the due date as it was.
            const qint64 n = issued.date().daysTo(due.date());
            if (n >= 0 && n <= 180) {
                _due = dayOf(_issue).addDays(n);
                if (n > 0) {
                    hints << L::chqHintDue(n);
                }
            }
        }
    }
    _hint = hints.join(QStringLiteral(" · "));
    _hintLabel->setText(_hint);
    _hintCard->setVisible(!_hint.isEmpty());
    _refreshBanks();
    _refreshDates();
    _onNumberChanged();
}

// Runs one lookup per text change, and again after smart fill and on save. An empty number needs
// no lookup and clears the mark.
void ChequeCaptureDialog::_onNumberChanged() {
    const QString number = _number->text().trimmed();
    bool taken = false;
    if (!number.isEmpty()) {
        try {
            taken = _service.banking().chequeNumberTaken(number);
        } catch (const ServiceException&) {
            return; // the mark keeps its last value
        }
    }
    // The answer belongs to the number it was asked for; it is applied only
    // while that number is still the one typed.
    if (_number->text().trimmed() == number) {
        _numberTaken = taken;
        _numberError->setVisible(taken);
    }
}

// Rebuilds the chips from scratch, matching the search against name and number without regard to
// case. Filtering only hides chips: _bankId keeps its value even while its chip is not shown. The
// "no bank" line depends on the full list, so a search without matches does not bring it up.
void ChequeCaptureDialog::_refreshBanks() {
    QLayout* layout = _bankChipsBox->layout();
    LayoutItems::clear(layout);
    // Must be emptied along with the layout, since it holds pointers to the chips just removed.
    _bankChips.clear();
    _noBank->setVisible(_banks.empty());
    const QString q = _bankSearch->text().trimmed().toLower();
    for (const FinanceAccountRow& b : _banks) {
        if (!q.isEmpty() && !b.name.toLower().contains(q) && !b.number.toLower().contains(q)) {
            continue;
        }
        const QString label = b.number.isEmpty() ? b.name : b.name + QStringLiteral(" · ") + b.number;
        auto* chip = new QPushButton(label, _bankChipsBox);
        chip->setCheckable(true);
        chip->setChecked(_bankId && *_bankId == b.id);
        chip->setStyleSheet(FinanceHubUi::chipStyle(FinanceHubUi::kindAccent(FinanceAccountKind::Bank)));
        const QString id = b.id;
        connect(chip, &QPushButton::clicked, this, [this, id] { chooseBank(id); });
        layout->addWidget(chip);
        _bankChips.emplace_back(id, chip);
    }
}

// Gives the first five different names in the order of _recent. Duplicates are compared with case,
// so "Shop" and "shop" both appear, although _lastForDrawer treats them as one drawer.
QStringList ChequeCaptureDialog::drawerHints() const {
    QStringList names;
    for (const ChequeRow& c : _recent) {
        const QString n = c.drawerName.trimmed();
        if (!n.isEmpty() && !names.contains(n)) {
            names << n;
        }
    }
    return names.mid(0, 5);
}

void ChequeCaptureDialog::_refreshDrawerChips() {
    QLayout* layout = _drawerChipsBox->layout();
    LayoutItems::clear(layout);
    const QStringList names = drawerHints();
    _drawerChipsBox->setVisible(!names.isEmpty());
    for (const QString& name : names) {
        auto* chip = new QPushButton(name, _drawerChipsBox);
        chip->setCheckable(true);
        chip->setChecked(_drawer->text().trimmed() == name);
        chip->setStyleSheet(FinanceHubUi::chipStyle(FinanceHubUi::kindAccent(FinanceAccountKind::Bank)));
        connect(chip, &QPushButton::clicked, this, [this, name] { pickDrawerHint(name); });
        layout->addWidget(chip);
    }
}

// Counts calendar days and ignores the time: an issue at 15:00 and a due date at midnight of the
// next day are 1 day apart. The result is negative when the due day comes first.
int ChequeCaptureDialog::_dueOffset() const { return int(_issue.date().daysTo(_due.date())); }

// Brings the editors and chips in line with _issue and _due. The flag keeps the two setDate calls
// from being taken as user picks.
void ChequeCaptureDialog::_refreshDates() {
    _settingDates = true;
    _issueEdit->setDate(_issue.date());
    _dueEdit->setDate(_due.date());
    _settingDates = false;
    const int offset = _dueOffset();
    for (auto& [n, chip] : _offsetChips) {
        chip->setChecked(n == offset);
    }
}

void ChequeCaptureDialog::_pickImage() {
    // The picker may answer after the dialog is gone; the guarded pointer is null by then and the
    // file is ignored.
    FinanceImagePicker::pick(this, [self = QPointer<ChequeCaptureDialog>(this)](const QString& file) {
        if (self) {
            self->_takeImage(file);
        }
    });
}

// Imports the file as soon as it is picked, not on save. When the import yields nothing or fails,
// the earlier image path and preview stay as they were.
void ChequeCaptureDialog::_takeImage(const QString& file) {
    try {
        const auto stored = ChequeImageStorage::importFromPicker(file);
        if (!stored) {
            return;
        }
        _imagePath = stored;
    } catch (const ServiceException& e) {
        _notice(UserErrorText::of(e));
        return;
    }
    _imageButton->setText(L::chqImageSaved());
    // The preview is separate from the stored path: an image that cannot be read shows a text
    // instead, but _imagePath still goes into the draft. Auto transform applies the orientation
    // recorded in the file. Scaling by height keeps the proportions, so 1600 x 800 becomes 240 x
    // 120.
    QImageReader reader(ChequeImageStorage::resolveDisplayPath(_imagePath));
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        _imagePreview->setPixmap(QPixmap());
        _imagePreview->setText(L::chqImageUnreadable());
    } else {
        _imagePreview->setPixmap(QPixmap::fromImage(image.scaledToHeight(120, Qt::SmoothTransformation)));
    }
    _imagePreview->show();
}

QString ChequeCaptureDialog::numberText() const { return _number->text(); }
QDate ChequeCaptureDialog::issueDay() const { return _issue.date(); }
QDate ChequeCaptureDialog::dueDay() const { return _due.date(); }
// isHidden looks at the field's own state, so the answer also holds before the dialog is on
// screen, when isVisible would be false.
bool ChequeCaptureDialog::bankSearchShown() const { return !_bankSearch->isHidden(); }

std::optional<int> ChequeCaptureDialog::selectedOffsetChip() const {
    for (const auto& [n, chip] : _offsetChips) {
        if (chip->isChecked()) return n;
    }
    return std::nullopt;
}

// Lists the banks left by the current search, in the order of their chips.
QStringList ChequeCaptureDialog::visibleBankIds() const {
    QStringList ids;
    for (const auto& [id, chip] : _bankChips) ids << id;
    return ids;
}

void ChequeCaptureDialog::setNumberText(const QString& text) { _number->setText(text); }
// Changes the text and the checked chip only; smart fill waits for submitDrawer or pickDrawerHint.
void ChequeCaptureDialog::setDrawerText(const QString& text) {
    _drawer->setText(text);
    _refreshDrawerChips();
}
void ChequeCaptureDialog::submitDrawer() {
    // Ending the edit and submitting it each run smart fill.
    _applySmartFill();
    _applySmartFill();
    _refreshDrawerChips();
}
void ChequeCaptureDialog::pickDrawerHint(const QString& name) {
    // The text is set first because smart fill reads the drawer from the field.
    _drawer->setText(name);
    _applySmartFill();
    _refreshDrawerChips();
}
// Ignores an unknown id. A successful choice is final for smart fill, which leaves the bank alone
// from then on.
void ChequeCaptureDialog::chooseBank(const QString& id) {
    const auto bank = std::find_if(_banks.begin(), _banks.end(), [&](const FinanceAccountRow& b) { return b.id == id; });
    if (bank == _banks.end()) return;
    _bankId = bank->id;
    _bankName = bank->name;
    _bankChosenByUser = true;
    _refreshBanks();
}
void ChequeCaptureDialog::setBankSearchText(const QString& text) { _bankSearch->setText(text); }
void ChequeCaptureDialog::setAmountText(const QString& text) { _amountField->setText(text); }

// Moves the due date along with the issue date so the term is kept: from the 1st and the 16th,
// picking the 5th as issue day gives the 20th. The offset has to be read before _issue changes,
// and a negative one counts as 0.
void ChequeCaptureDialog::pickIssueDay(const QDate& day) {
    const int offset = std::max(0, _dueOffset());
    _issue = day.startOfDay();
    _due = _issue.addDays(offset);
    _refreshDates();
}

// Keeps the due date from preceding the issue date by pulling the issue date back: with an issue
// on the 10th, picking the 7th sets both to the 7th.
void ChequeCaptureDialog::pickDueDay(const QDate& day) {
    _due = day.startOfDay();
    if (_due.date() < _issue.date()) {
        _issue = _due;
    }
    _refreshDates();
}

// Counts from the issue day, not from today, so the chips follow a changed issue date.
void ChequeCaptureDialog::applyOffset(int days) {
    _due = dayOf(_issue).addDays(days);
    _refreshDates();
}

// Checks the fields in turn, and the first failure shows its notice and leaves the form open with
// its contents. Only a completed check sets _draft and accepts.
void ChequeCaptureDialog::save() {
    const auto amount = FinanceAmountText::parse(_amountField->text());
    const QString number = _number->text().trimmed();
    // Written as a negated comparison so that a value that is not a number is refused too, along
    // with zero and negative amounts.
    if (number.isEmpty() || _drawer->text().trimmed().isEmpty() || !amount || !(*amount > 0)) {
        _notice(L::chqNeedFields());
        return;
    }
    if (!BookLimits::positiveCents(*amount)) {
        _notice(AmountEntry::refusal(BookLimits::Sign::Positive));
        return;
    }
    if (!_bankId || _bankId->trimmed().isEmpty()) {
        _notice(L::chqNeedBank());
        return;
    }
    // Asked again now: the mark may belong to an older state of the field.
    _onNumberChanged();
    ChequeDraft d;
    // The number and drawer go into the draft as typed; the trimmed forms serve only for the
    // checks.
    d.chequeNumber = _number->text();
    d.drawerName = _drawer->text();
    d.bankId = _bankId;
    d.bankName = _bankName;
    d.issueDate = _issue;
    d.dueDate = _due;
    d.amount = *amount;
    d.imagePath = _imagePath;
    // Reads the mark just refreshed by _onNumberChanged. If that lookup failed, the mark still
    // holds its previous value and decides here.
    if (!_numberTaken) {
        _draft = d;
        accept();
        return;
    }
    // A number already on file is kept only when the user goes on anyway.
    _question(L::chqDuplicateTitle(), L::chqDuplicateText(number), [self = QPointer<ChequeCaptureDialog>(this), d] {
        // The answer can come after save has returned, so the draft is captured as a copy and the
        // dialog through a guarded pointer. Declining leaves _draft unset and the form open for
        // another number.
        if (self) {
            self->_draft = d;
            self->accept();
        }
    });
}
