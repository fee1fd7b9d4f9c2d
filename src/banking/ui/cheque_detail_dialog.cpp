/*
 * Shows one stored cheque in a right-to-left modal dialog, with its due hint, details, photo and
 * event log, and lets the user change its status or photo. reload() reads the row and its events,
 * and _build() then discards the widgets and lays them out again, so what is on screen follows
 * from the last read. A status change runs from requestStatus() through the question to
 * _setStatusConfirmed(), and a new photo from replaceImage() through the picker to
 * _replaceImageWith(); both end in reload(). The _busy flag is shared by these paths and shuts out
 * a second change while one is running. Notices, questions and the picker go through function
 * members that the constructor fills with the real dialogs.
 */
#include "banking/ui/cheque_detail_dialog.h"

#include "banking/banking_service.h"
#include "banking/cheque_image_storage.h"
#include "banking/ui/finance_confirm_dialog.h"
#include "banking/ui/finance_dialog_header.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_image_picker.h"
#include "banking/ui/finance_report_rows.h"
#include "banking/ui/finance_section_title.h"
#include "banking/ui/finance_soft_card.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/window_modal.h"
#include "core/domain_context.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

using L = AppLocalizations;

namespace {
// Pending, due today and bounced cheques; voided ones; ones due later.
QColor chequeAttentionColour() { return AppTheme::instance().colors().financeAttention; }
QColor chequeVoidedColour() { return AppTheme::instance().colors().financeVoided; }
QColor chequeDueLaterColour() { return AppTheme::instance().colors().financeFocus; }

// Text made only of spaces counts as empty, but a value that is kept comes back untrimmed.
QString orDash(const QString& v) { return v.trimmed().isEmpty() ? QStringLiteral("—") : v; }
// The dash stands both for a missing date and for stored text that calendarDate() turns into an
// empty string.
QString fmtDate(const std::optional<QString>& v) {
    const QString d = v ? FinanceReportRows::calendarDate(*v) : QString();
    return d.isEmpty() ? QStringLiteral("—") : d;
}
// Hands wheel turns on the viewer to the zoom; a drag with the button held
// moves the picture.
class ViewerWheel : public QObject {
public:
    // The viewport is also the QObject parent, so the filter is deleted together with it and the
    // caller need not keep the pointer.
    ViewerWheel(QWidget* viewport, std::function<void(int)> onWheel)
        : QObject(viewport), _viewport(viewport), _onWheel(std::move(onWheel)) {
        viewport->installEventFilter(this);
    }
    // Returning true ends the event here. Qt runs the filter installed last first, so this one
    // sees the wheel before the scroll area does and the picture zooms instead of scrolling.
    bool eventFilter(QObject*, QEvent* event) override {
        // A scroll area is the parent of its own viewport. If the cast gives null, dragging is off
        // while the wheel still zooms.
        auto* area = qobject_cast<QAbstractScrollArea*>(_viewport->parentWidget());
        switch (event->type()) {
        case QEvent::Wheel: {
            // A purely sideways turn has a vertical delta of 0; it is swallowed without a zoom
            // step.
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (delta != 0) {
                _onWheel(delta);
            }
            return true;
        }
        case QEvent::MouseButtonPress:
            _last = static_cast<QMouseEvent*>(event)->position().toPoint();
            return true;
        case QEvent::MouseMove:
            if (area && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
                const QPoint now = static_cast<QMouseEvent*>(event)->position().toPoint();
                // The step is measured from the previous move, not from the press, so _last has to
                // advance each time. Moving the pointer from x 100 to 110 lowers the horizontal
                // bar by 10, which shifts the picture 10 pixels right, along with the pointer.
                const QPoint step = now - _last;
                _last = now;
                area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() - step.x());
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() - step.y());
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* _viewport;
    std::function<void(int)> _onWheel;
    QPoint _last;
};

// The three-string arg() fills %1 to %3 in one pass and the single arg() then takes the lowest
// marker left, %4. Swapping the two calls would put the text colour into the background.
QPushButton* actionButton(const QString& label, const QColor& color, const QString& name, QWidget* parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* b = new QPushButton(label, parent);
    b->setObjectName(name);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %4; border: none; border-radius: 10px;"
                                    " padding: 9px 14px; font-weight: bold; }"
                                    " QPushButton:disabled { background: %2; color: %3; }")
                         .arg(AppDesign::css(color), AppDesign::css(FinanceHubUi::lineColor()),
                              AppDesign::css(FinanceHubUi::mutedText()))
                         .arg(AppDesign::css(colors.onAccent)));
    return b;
}
} // namespace

// A status without a branch here, pending included, falls through to the attention colour, so a
// newly added status stands out until it gets its own.
QColor ChequeDetailDialog::statusColor(const QString& status) {
    if (status == QLatin1String("collected") || status == QLatin1String("cashed")) {
        return FinanceHubUi::incomingColor();
    }
    if (status == QLatin1String("bounced")) {
        return FinanceHubUi::outgoingColor();
    }
    if (status == QLatin1String("voided")) {
        return chequeVoidedColour();
    }
    return chequeAttentionColour();
}

// Combines the invoice kind with the invoice id where the id is readable: kind "sale" with id
// "S-12" gives the sale label followed by "S-12". An id that isOpaqueId() reports is left out,
// which leaves the kind alone, or the unlinked text if the kind is unknown too.
QString ChequeDetailDialog::linkText(const ChequeRow& c) {
    const QString kind = c.invoiceKind == QStringLiteral("sale")       ? L::finRefSale()
                         : c.invoiceKind == QStringLiteral("purchase") ? L::finRefPurchase()
                                                                        : QString();
    const QString invoice = c.invoiceId.value_or(QString()).trimmed();
    if (!invoice.isEmpty() && !FinanceHubUi::isOpaqueId(invoice)) {
        return (kind.isEmpty() ? L::chdInvoice() : kind) + QLatin1Char(' ') + invoice;
    }
    return kind.isEmpty() ? L::chdUnlinked() : kind;
}

// The day is passed in, so the result depends on nothing but the arguments and the theme colours.
// With a due date of 10 May, 9 May gives the "due on" hint, 10 May "due today" and 11 May "overdue
// since".
std::optional<ChequeDetailDialog::DueHint> ChequeDetailDialog::dueHint(const ChequeRow& c, const QDate& today) {
    const QDate due = FinanceReportRows::storedDay(c.dueDate);
    // Cleared and voided cheques have nothing left to wait for, so they get no hint. A bounced
    // cheque is not in this list and still shows as due or overdue.
    if (!due.isValid() || c.status == QLatin1String("collected") || c.status == QLatin1String("cashed") ||
        c.status == QLatin1String("voided")) {
        return std::nullopt;
    }
    const QString shown = FinanceReportRows::calendarDate(c.dueDate);
    if (due < today) {
        return DueHint{L::chdOverdueSince(shown), FinanceHubUi::outgoingColor()};
    }
    if (due == today) {
        return DueHint{L::chdDueToday(), chequeAttentionColour()};
    }
    return DueHint{L::chdDueOn(shown), chequeDueLaterColour()};
}

// A note on the event wins over its type. A type without a label here is shown as its raw stored
// text rather than as an empty title.
QString ChequeDetailDialog::eventTitle(const ChequeEventRow& e) {
    const QString note = e.note.value_or(QString()).trimmed();
    if (!note.isEmpty()) {
        return note;
    }
    if (e.eventType == QLatin1String("created")) return L::chdEvCreated();
    if (e.eventType == QLatin1String("status_change")) return L::chdEvStatus();
    if (e.eventType == QLatin1String("bank_posted")) return L::chdEvPosted();
    if (e.eventType == QLatin1String("bank_reversed")) return L::chdEvReversed();
    return e.eventType;
}

// Joins the status change and the date, leaving out whichever is missing, so the result can be
// empty and _eventCard() then drops the line.
QString ChequeDetailDialog::eventLine(const ChequeEventRow& e) {
    QStringList parts;
    // The old label comes first in the string. Read from right to left, the arrow therefore points
    // from the old status to the new one. An event without an old status shows just its date.
    if (!e.oldStatus.value_or(QString()).isEmpty()) {
        parts << FinanceReportRows::chequeStatusLabel(*e.oldStatus) + QStringLiteral(" ← ") +
                     FinanceReportRows::chequeStatusLabel(e.newStatus.value_or(QString()));
    }
    const QString when = FinanceReportRows::calendarDate(e.createdAt);
    if (!when.isEmpty()) {
        parts << when;
    }
    return parts.join(QStringLiteral(" · "));
}

// Takes 72% of the window's width and 86% of its height within fixed limits. A window of 810 by
// 610 gives 583 by 524, one of 1280 by 900 is capped at 680 by 740, and one of 500 by 400 is
// raised to 440 by 480.
QSize ChequeDetailDialog::dialogSize(const QSize& window) {
    return QSize(std::clamp(int(window.width() * 0.72), 440, 680), std::clamp(int(window.height() * 0.86), 480, 740));
}

ChequeDetailDialog::ChequeDetailDialog(AccountingService& service, const QString& chequeId, QWidget* parent)
    : QDialog(parent), _service(service), _id(chequeId) {
    setObjectName(QStringLiteral("chequeDetailDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(AppDesign::css(FinanceHubUi::pageBackground())));
    // These defaults open over this dialog. The methods that use the three handlers test them
    // first, so an empty one leads to no call instead of an exception.
    _notice = [this](const QString& m, FinanceNoticeDialog::Kind k) { FinanceNoticeDialog::show(this, m, k); };
    _question = [this](const QString& title, const QString& text, const QString& confirm, const QColor& color,
                       std::function<void()> yes) {
        FinanceConfirmDialog::ask(this, title, text, confirm, color, std::move(yes));
    };
    _pickImage = [](QWidget* parent, std::function<void(const QString&)> picked) {
        FinanceImagePicker::pick(parent, std::move(picked));
    };
    // Without a parent the available room stands in for the window size. The lower limits of
    // dialogSize() can exceed a small screen, so the result is cut to the room afterwards.
    const QSize wanted = dialogSize(parent ? parent->window()->size() : DialogFit::room(nullptr));
    resize(wanted.boundedTo(DialogFit::room(parent)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* col = nullptr;
    root->addWidget(FinanceHubUi::pageColumn(this, QStringLiteral("chequeDetailColumn"), QMargins(0, 0, 0, 16), col));
    _content = col;
    // This comes last because _build() fills _content and _photo() takes its width from the
    // dialog, so the layout and the size must be set by now.
    reload();
}

ChequeDetailDialog* ChequeDetailDialog::showChequeDetailDialog(AccountingService& service, const QString& chequeId,
                                                               QWidget* parent) {
    auto* dialog = new ChequeDetailDialog(service, chequeId, parent);
    WindowModal::open(dialog);
    return dialog;
}

// Reads everything again and rebuilds. If a read fails, _cheque and _events may still hold the
// previous values, but _build() looks at _error first and shows just the message.
void ChequeDetailDialog::reload() {
    _error.clear();
    try {
        _money = FinanceMoneyFormat::fromStore(_service.context().storeSettings().bundle());
        _cheque = _service.banking().chequeById(_id);
        // Events are read only for a cheque that was found; otherwise the list is emptied, so no
        // events of an earlier read stay behind.
        _events = _cheque ? _service.banking().chequeEvents(_id) : std::vector<ChequeEventRow>();
    } catch (const std::exception& e) {
        _error = UserErrorText::of(e);
    }
    _build();
}

// Can run any number of times: it clears the old content, then shows either a message with a close
// button or the full cheque.
void ChequeDetailDialog::_build() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Deleting a layout item does not delete its widget, so both are handled. The widget goes
    // through deleteLater() because the rebuild can start inside the click of a button that is
    // being removed, and it is hidden first so it does not linger on screen. Rows of buttons sit
    // inside a child widget; a layout added directly to _content would leave its widgets behind
    // here.
    while (QLayoutItem* item = _content->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Cleared before the early returns below, since the old buttons are about to be deleted and
    // _refreshButtons() tests _collect for null.
    _collect = _bounce = _void = _image = nullptr;
    _busyBar = nullptr;
    _hintText.clear();
    _needBankShown = false;
    // The labels and buttons are made without a parent; adding them to the layout gives them one.
    // The message view has no header and so brings its own close button.
    auto message = [this](const QString& text) {
        auto* l = new QLabel(text);
        l->setObjectName(QStringLiteral("chequeDetailMessage"));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        l->setContentsMargins(16, 40, 16, 40);
        _content->addWidget(l);
        auto* close = new QPushButton(L::finClose());
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        _content->addWidget(close, 0, Qt::AlignCenter);
        _content->addStretch(1);
    };
    if (!_error.isEmpty()) {
        message(_error);
        return;
    }
    if (!_cheque) {
        message(L::chdNotFound());
        return;
    }
    // The reference is valid only until reload() assigns _cheque again, which is why the click
    // handlers below copy the direction flag and do not capture the row.
    const ChequeRow& c = *_cheque;
    const bool in = c.isIncoming();
    const QColor color = statusColor(c.status);
    auto* header = new FinanceDialogHeader(in ? FinanceHubUi::incomingColor() : colors.financeChequeOut,
                                           FinanceDialogHeader::whiteWell(FinanceHubUi::directionIcon(in), this), QString(),
                                           in ? L::chdIncomingCheque() : L::chdOutgoingCheque(), this);
    header->setSubtitle(L::chdNumber(c.chequeNumber));
    header->addFigure(FinanceReportRows::chequeStatusLabel(c.status), _money.format(c.amount))
        ->setObjectName(QStringLiteral("chequeDetailAmount"));
    connect(header->closeButton(), &QToolButton::clicked, this, &QDialog::reject);
    _content->addWidget(header);

    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 12, 16, 0);
    col->setSpacing(10);
    _content->addWidget(inner);

    // Without a hint the band is left out and _hintText stays empty from the reset above.
    if (const std::optional<DueHint> hint = dueHint(c, LocalTimestamp::currentDateTime().date())) {
        _hintText = hint->text;
        auto* band = new QLabel(hint->text);
        band->setObjectName(QStringLiteral("chequeDueHint"));
        band->setStyleSheet(QStringLiteral("background: %1; color: %2; font-weight: bold; border-radius: 10px; padding: 8px 12px;")
                                .arg(AppDesign::css(hint->color))
                                .arg(AppDesign::css(colors.onAccent)));
        col->addWidget(band);
    }
    col->addWidget(_infoCard());

    _busyBar = new QProgressBar;
    // A range from 0 to 0 makes Qt draw a running bar without a percentage, as the length of the
    // work is unknown.
    _busyBar->setRange(0, 0);
    _busyBar->setFixedHeight(2);
    _busyBar->setTextVisible(false);
    _busyBar->setVisible(_busy);
    col->addWidget(_busyBar);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // One button serves both directions: an incoming cheque becomes "collected" and an outgoing
    // one "cashed". Other code that tests for a cleared cheque has to check both words.
    _collect = actionButton(in ? L::chdCollect() : L::chdCash(), FinanceHubUi::incomingColor(),
                            QStringLiteral("chequeCollect"), inner);
    connect(_collect, &QPushButton::clicked, this, [this, in] {
        requestStatus(in ? QStringLiteral("collected") : QStringLiteral("cashed"));
    });
    _bounce = actionButton(L::chdBounced(), chequeAttentionColour(), QStringLiteral("chequeBounce"), inner);
    connect(_bounce, &QPushButton::clicked, this, [this] { requestStatus(QStringLiteral("bounced")); });
    _void = actionButton(L::finCancel(), FinanceHubUi::outgoingColor(), QStringLiteral("chequeVoid"), inner);
    connect(_void, &QPushButton::clicked, this, [this] { requestStatus(QStringLiteral("voided")); });
    const bool hasImage = !c.imagePath.value_or(QString()).isEmpty();
    _image = actionButton(hasImage ? L::chdChangeImage() : L::chdAddImage(), FinanceHubUi::focusBlue(),
                          QStringLiteral("chequeImage"), inner);
    connect(_image, &QPushButton::clicked, this, [this] { replaceImage(); });
    for (QPushButton* b : {_collect, _bounce, _void, _image}) {
        buttons->addWidget(b, 1);
    }
    col->addLayout(buttons);
    // Has to follow the creation of all four buttons, because _refreshButtons() tests _collect
    // alone before it uses the others.
    _refreshButtons();

    // This line is only advance notice for a pending cheque. The refusal itself is in
    // requestStatus(), which looks at the bank id whatever the current status is.
    if (c.bankId.value_or(QString()).trimmed().isEmpty() && c.status == QLatin1String("pending")) {
        _needBankShown = true;
        auto* line = new QLabel(L::chdNeedBankLine());
        line->setObjectName(QStringLiteral("chequeNeedBank"));
        line->setWordWrap(true);
        line->setStyleSheet(
            QStringLiteral("color: %1; font-weight: bold;").arg(AppDesign::css(chequeAttentionColour())));
        col->addWidget(line);
    }
    col->addWidget(_photo());
    col->addWidget(new FinanceSectionTitle(L::chdLog(), color, QStringLiteral("receipt")));
    if (_events.empty()) {
        auto* none = new QLabel(L::chdNoEvents());
        none->setObjectName(QStringLiteral("chequeNoEvents"));
        col->addWidget(new FinanceSoftCard(none));
    }
    for (const ChequeEventRow& e : _events) {
        col->addWidget(_eventCard(e));
    }
    _content->addStretch(1);
}

// Needs a loaded cheque, which _build() has checked before calling. The fixed label width keeps
// the values of all rows in one column.
QWidget* ChequeDetailDialog::_infoCard() {
    const ChequeRow& c = *_cheque;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto kv = [col, box](const QString& label, const QString& value) {
        auto* row = new QHBoxLayout;
        auto* l = new QLabel(label, box);
        l->setFixedWidth(128);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(FinanceHubUi::mutedText())));
        auto* v = new QLabel(orDash(value), box);
        v->setObjectName(QStringLiteral("chequeValue"));
        v->setWordWrap(true);
        // Right in the reading order whatever the value's own direction.
        v->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        v->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(AppDesign::css(FinanceHubUi::strongText())));
        row->addWidget(l);
        row->addWidget(v, 1);
        col->addLayout(row);
    };
    kv(L::finDetDrawer(), c.drawerName);
    // A bank name that is absent gives the "unset" text, while one that is present but blank
    // becomes a dash through orDash().
    kv(L::chqBank(), c.bankName ? *c.bankName : L::chdBankUnset());
    kv(L::chdIssue(), fmtDate(c.issueDate));
    kv(L::chdDue(), fmtDate(c.dueDate));
    kv(L::chdPartner(), c.partnerName.value_or(QString()));
    kv(L::chdLink(), linkText(c));
    return new FinanceSoftCard(box);
}

// Gives one of three cards: no photo stored, photo stored but not loadable, or a cropped preview
// that opens the viewer on a click.
QWidget* ChequeDetailDialog::_photo() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QString stored = _cheque->imagePath.value_or(QString());
    if (stored.isEmpty()) {
        auto* none = new QLabel(L::chdNoImage());
        none->setObjectName(QStringLiteral("chequeNoImage"));
        return new FinanceSoftCard(none);
    }
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("chequePhoto"));
    picture->setAlignment(Qt::AlignCenter);
    const QPixmap pixmap(ChequeImageStorage::resolveDisplayPath(_cheque->imagePath));
    // QPixmap reports a missing file and an undecodable one alike as null, so both get the same
    // text, and the card cannot be clicked.
    if (pixmap.isNull()) {
        picture->setText(L::chqImageUnreadable());
        picture->setMinimumHeight(120);
        return new FinanceSoftCard(picture);
    }
    // The preview is a 16 to 9 strip as wide as the dialog less 64 pixels, and at least 320. A
    // dialog 680 wide gives 616 by 346, the half pixel being dropped. The size is fixed at build
    // time, so resizing the dialog leaves it alone until the next reload().
    const int width = std::max(320, this->width() - 64);
    const int height = width * 9 / 16;
    // The picture is scaled to cover the strip and then cut from the top left corner. A square
    // scan becomes 616 by 616 and keeps its top 346 rows.
    picture->setPixmap(pixmap.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                           .copy(0, 0, width, height));
    picture->setFixedHeight(height);
    picture->setCursor(Qt::PointingHandCursor);
    return new FinanceSoftCard(picture, colors.surfaceCard, 4, [this] { _openImage(); });
}

// Loads the file again at full size, since the preview holds a scaled crop. If it can no longer be
// read, the click does nothing.
void ChequeDetailDialog::_openImage() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QPixmap pixmap(ChequeImageStorage::resolveDisplayPath(_cheque->imagePath));
    if (pixmap.isNull()) {
        return;
    }
    auto* viewer = new QDialog(this);
    viewer->setObjectName(QStringLiteral("chequeImageViewer"));
    viewer->setStyleSheet(QStringLiteral("QDialog { background: %1; }")
                              .arg(AppDesign::css(colors.financeImageViewer)));
    viewer->resize(DialogFit::room(this));
    auto* layout = new QVBoxLayout(viewer);
    auto* close = new QToolButton(viewer);
    close->setText(QStringLiteral("✕"));
    close->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; background: transparent; border: none;")
                             .arg(AppDesign::css(colors.onAccent)));
    connect(close, &QToolButton::clicked, viewer, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignTop | Qt::AlignLeading);
    auto* scroll = new QScrollArea(viewer);
    scroll->setStyleSheet(QStringLiteral("background: %1; border: none;")
                              .arg(AppDesign::css(colors.financeImageViewer)));
    auto* label = new QLabel;
    scroll->setWidget(label);
    scroll->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroll, 1);
    // The wheel zooms between half and four times the fitted size; the
    // scroll bars and a drag move the picture.
    const QSize room = viewer->size() - QSize(40, 80);
    // The smaller of the two ratios makes the whole picture fit, and the limit of 1.0 keeps small
    // ones from being enlarged. With a room of 960 by 640, a photo of 1920 by 1080 gets 0.5 and
    // shows as 960 by 540, while one of 300 by 200 stays as it is.
    const double fitted = std::min(1.0, std::min(double(room.width()) / pixmap.width(),
                                                 double(room.height()) / pixmap.height()));
    // The drawing lambda and the wheel handler both keep a copy of this pointer, so they work on
    // the same zoom value, which lives on after this function returns.
    auto zoom = std::make_shared<double>(1.0);
    const auto show = [label, pixmap, fitted, zoom] {
        // Each step scales the original pixmap and not the one on display, so zooming in and out
        // does not add up blur.
        const QSize size = (QSizeF(pixmap.size()) * fitted * *zoom).toSize();
        label->setPixmap(pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // The scroll area does not resize its widget by default, so the label is sized by hand;
        // the scroll range follows from that size.
        label->resize(size);
    };
    show();
    // Only the sign of the turn counts, not its size. The factors 1.25 and 0.8 cancel out, so one
    // turn up and one down return to the same zoom, except at the limits: from 1.0 the sixth turn
    // up reaches about 3.81, the seventh stops at 4.0, and one turn down then gives 3.2.
    auto* wheel = new ViewerWheel(scroll->viewport(), [zoom, show](int steps) {
        *zoom = std::clamp(*zoom * (steps > 0 ? 1.25 : 0.8), 0.5, 4.0);
        show();
    });
    Q_UNUSED(wheel);
    WindowModal::open(viewer);
}

QWidget* ChequeDetailDialog::_eventCard(const ChequeEventRow& e) {
    const QString icon = e.eventType == QLatin1String("bank_posted")     ? QStringLiteral("bank")
                         : e.eventType == QLatin1String("bank_reversed") ? QStringLiteral("undo")
                         : e.eventType == QLatin1String("status_change") ? QStringLiteral("sync")
                                                                          : QStringLiteral("description");
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // The icon tells the kind of event, but its colour is that of the cheque's present status, so
    // all cards in the log share one colour and change together.
    row->addWidget(FinanceHubUi::iconWell(statusColor(_cheque->status), icon, 34, 18, box));
    auto* lines = new QVBoxLayout;
    auto* title = new QLabel(eventTitle(e), box);
    title->setObjectName(QStringLiteral("chequeEventTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lines->addWidget(title);
    const QString second = eventLine(e);
    if (!second.isEmpty()) {
        auto* l = new QLabel(second, box);
        l->setObjectName(QStringLiteral("chequeEventLine"));
        l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(FinanceHubUi::mutedText())));
        lines->addWidget(l);
    }
    row->addLayout(lines, 1);
    auto* card = new FinanceSoftCard(box);
    card->setObjectName(QStringLiteral("chequeEvent"));
    return card;
}

// Voided is final for the status, though the photo can still be replaced. A bounced cheque may
// still be cleared, and a cleared one may still bounce. A missing bank does not disable the
// collect button, so that a click can explain what is needed.
void ChequeDetailDialog::_refreshButtons() {
    if (!_cheque || !_collect) {
        return;
    }
    const QString s = _cheque->status;
    _collect->setEnabled(!_busy && s != QLatin1String("voided") && s != QLatin1String("collected") &&
                         s != QLatin1String("cashed"));
    _bounce->setEnabled(!_busy && s != QLatin1String("voided") && s != QLatin1String("bounced"));
    _void->setEnabled(!_busy && s != QLatin1String("voided"));
    _image->setEnabled(!_busy);
    if (_busyBar) {
        _busyBar->setVisible(_busy);
    }
}

// Checks and asks, but changes nothing itself. The status is expected to be one of the four words
// the buttons pass.
void ChequeDetailDialog::requestStatus(const QString& status) {
    if (_busy || !_cheque) {
        return;
    }
    const bool clearing = status == QLatin1String("collected") || status == QLatin1String("cashed");
    // Clearing a cheque requires a linked bank account, and an id of blanks counts as none.
    // Bouncing and voiding skip this check.
    if (clearing && _cheque->bankId.value_or(QString()).trimmed().isEmpty()) {
        if (_notice) {
            _notice(L::chdLinkBankFirst(), FinanceNoticeDialog::Kind::Info);
        }
        return;
    }
    QString title, text, confirm;
    QColor color = FinanceHubUi::incomingColor();
    if (status == QLatin1String("collected")) {
        title = L::chdConfirmCollectTitle();
        text = L::chdConfirmCollectText();
        confirm = L::chdCollect();
    } else if (status == QLatin1String("cashed")) {
        title = L::chdConfirmCashTitle();
        text = L::chdConfirmCashText();
        confirm = L::chdCash();
    } else if (status == QLatin1String("bounced")) {
        title = L::chdConfirmBounceTitle();
        text = L::chdConfirmBounceText();
        confirm = L::chdBounced();
        color = chequeAttentionColour();
    } else {
        // This branch takes every status not matched above, so a fifth status would be asked about
        // in the words for voiding until it gets its own branch.
        title = L::chdConfirmVoidTitle();
        text = L::chdConfirmVoidText();
        confirm = L::finCancel();
        color = FinanceHubUi::outgoingColor();
    }
    if (!_question) {
        return;
    }
    // The answer may arrive after the dialog has been destroyed. QPointer turns null in that case
    // and the answer is dropped; the status is copied because the argument is gone by then.
    _question(title, text, confirm, color, [self = QPointer<ChequeDetailDialog>(this), status] {
        if (self) {
            self->_setStatusConfirmed(status);
        }
    });
}

void ChequeDetailDialog::_setStatusConfirmed(const QString& status) {
    // Tested again because other work may have started, or a reload() may have lost the cheque,
    // between the question and the answer.
    if (_busy || !_cheque) {
        return;
    }
    _busy = true;
    _refreshButtons();
    try {
        _service.banking().setChequeStatus(_id, status);
    } catch (const std::exception& e) {
        // The failure goes to a notice and not into _error, which reload() clears and which would
        // replace the whole cheque with a message. _busy is still set here, so a notice that lets
        // events through cannot start another change.
        if (_notice) {
            _notice(UserErrorText::of(e), FinanceNoticeDialog::Kind::Error);
        }
    }
    // Has to be cleared before reload(), because _build() sets the new buttons and the busy bar
    // from it. The reload follows a failure too, so the dialog shows what is actually stored.
    _busy = false;
    reload();
}

void ChequeDetailDialog::replaceImage() {
    if (_busy || !_cheque || !_pickImage) {
        return;
    }
    // Like the question, the picker may answer late, so the dialog is held through a QPointer.
    _pickImage(this, [self = QPointer<ChequeDetailDialog>(this)](const QString& picked) {
        if (self) {
            self->_replaceImageWith(picked);
        }
    });
}

void ChequeDetailDialog::_replaceImageWith(const QString& picked) {
    if (_busy || !_cheque || picked.isEmpty()) {
        return;
    }
    // The path kept with the cheque is the one importFromPicker() returns, not the one the user
    // picked. No result means there is nothing to store, and the current photo stays.
    const std::optional<QString> stored = ChequeImageStorage::importFromPicker(picked);
    if (!stored) {
        return;
    }
    _busy = true;
    _refreshButtons();
    try {
        // Follows the same order as a status change: set busy, write, report a failure, clear
        // busy, reload. The reload also brings the new preview and the button text for changing a
        // photo.
        _service.banking().updateChequeDetails(_id, stored);
    } catch (const std::exception& e) {
        if (_notice) {
            _notice(UserErrorText::of(e), FinanceNoticeDialog::Kind::Error);
        }
    }
    _busy = false;
    reload();
}
