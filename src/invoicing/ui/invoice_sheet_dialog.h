#pragma once

#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/invoice_list_row.h"
#include "settings/invoice_paper_format.h"

#include <QByteArray>
#include <QDialog>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

class AccountingService;
class PdfPagesView;
class PdfPrintService;
class PdfShareService;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// What a screen may set on the sheet of a saved document.
struct InvoiceSheetOptions {
    // Amounts are shown in this format; open() takes the store's.
    std::optional<EditorMoneyFormat> money;
    // Whether the return action is offered; open() asks the user's
    // create-returns right when it is not given.
    std::optional<bool> showReturnAction;
    // The document for a paper; the saved invoice as the store prints
    // it when not given. A document that cannot be built throws or
    // comes back empty; either way the sheet says it could not be
    // loaded. `noDocument` shows the summary alone.
    std::function<QByteArray(const QString& invoiceId, DocumentSide side, InvoicePaperFormat paper)> buildPdf;
    bool noDocument = false;
    // Starts the return of the invoice over `host` and calls `over` once it
    // is closed, with whether a return was saved. The returns desk opened
    // on the invoice when not given.
    std::function<void(QWidget* host, const InvoiceListRow& row, DocumentSide side,
                       std::function<void(bool saved)> over)>
        startReturn;
    // The printing and the share sheet; the system's when not given.
    std::shared_ptr<PdfPrintService> printer;
    std::shared_ptr<PdfShareService> share;
};

// One saved invoice, purchase invoice or quote: its A4 document in a
// preview with printing, sending it on through the share sheet and, for
// users who may, a return against it. Its number, partner, total, payment
// and date stand in a summary card when there is no document to show. It
// sits over the lower part of the window (at most 560 px wide and 92 % of
// the window's height) or fills the window.
class InvoiceSheetDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 560;

    using Options = InvoiceSheetOptions;

    InvoiceSheetDialog(AccountingService& service, QWidget* parent, InvoiceListRow row, DocumentSide side,
                       Options options = {});
    ~InvoiceSheetDialog() override;

    // Opens the sheet of a saved document of the branch and returns it (it
    // deletes itself when closed); nothing opens for a blank or unknown id.
    static InvoiceSheetDialog* open(AccountingService& service, QWidget* parent, const QString& invoiceId,
                                    DocumentSide side, Options options = {});
    static InvoiceSheetDialog* open(AccountingService& service, QWidget* parent, const InvoiceListRow& row,
                                    DocumentSide side, Options options = {});

    // The size of the sheet over a window of that size.
    static QSize sheetSizeFor(const QSize& window);

    const InvoiceListRow& row() const { return _row; }
    DocumentSide side() const { return _side; }
    QString displayNumber() const { return _number; }
    // "invoice_" + display number + ".pdf".
    QString fileName() const;
    // The message that goes with a shared document.
    QString shareMessage() const;
    // Builds the document now when it was not built yet.
    void ensureDocument();
    enum class DocumentState { pending, ready, failed, none };
    DocumentState documentState() const { return _state; }
    QByteArray document() const { return _pdf; }
    int previewPageCount() const;
    bool returnActionShown() const { return _showReturn; }
    bool isFullscreen() const { return _fullscreen; }
    void toggleFullscreen();
    // The actions of the buttons.
    void shareDocument();
    void printDocument();
    void startReturn();
    // What the sheet said last (a snack bar), for whoever reads it back.
    QString lastNotice() const { return _lastNotice; }

    QToolButton* shareButton() const { return _shareButton; }
    QToolButton* fullscreenButton() const { return _fullscreenButton; }
    QPushButton* printButton() const { return _printButton; }
    QPushButton* returnButton() const { return _returnButton; }
    QFrame* summaryCard() const { return _summary; }
    QLabel* failureLabel() const { return _failure; }

Q_SIGNALS:
    // The return dialog opened from the sheet was closed; `saved` when it
    // saved a return.
    void returnFinished(bool saved);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Tells the return is over and closes the sheet.
    void finishReturn(bool saved);
    QFrame* buildSummary(bool withKindTitle);
    void placeOverParent();
    void showBody();
    void notice(const QString& text, bool error);
    // Builds the document when needed and hands it to `use`; says that it
    // could not be loaded when there is none, and shows a failure's text.
    void withDocument(const std::function<void(const QByteArray&)>& use);

    AccountingService& _service;
    InvoiceListRow _row;
    DocumentSide _side = DocumentSide::Sale;
    Options _options;
    EditorMoneyFormat _money;
    QString _number;
    QString _partner;
    bool _showReturn = false;
    bool _fullscreen = false;
    DocumentState _state = DocumentState::pending;
    QByteArray _pdf;
    QString _lastNotice;
    QStackedWidget* _body = nullptr;
    PdfPagesView* _pages = nullptr;
    QWidget* _summaryPage = nullptr;
    QVBoxLayout* _summaryLayout = nullptr;
    QFrame* _summary = nullptr;
    QLabel* _failure = nullptr;
    QToolButton* _shareButton = nullptr;
    QToolButton* _fullscreenButton = nullptr;
    QPushButton* _printButton = nullptr;
    QPushButton* _returnButton = nullptr;
};
