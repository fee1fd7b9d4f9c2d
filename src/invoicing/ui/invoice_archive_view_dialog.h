#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class PdfPagesView;

// One archived invoice as its A4 document, to read before deciding on it;
// a notice stands in for a document that could not be built.
class InvoiceArchiveViewDialog : public QDialog {
    Q_OBJECT
public:
    InvoiceArchiveViewDialog(QWidget* parent, const QString& title, const QByteArray& pdf);

    int pageCount() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PdfPagesView* _pages = nullptr;
};
