#pragma once

#include "reports/report_rows.h"
#include "reports/stamp_and_code_cells.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <string>
#include <vector>

class DirectStatement;

// A partner's invoices as shown (the day and time, the total, the payment
// method's label and the short id, and for a list of many partners each
// one's id and name), kept compact: a row is its figures
// and a place among the labels, no block of cells of its own, so a year's
// list of tens of thousands of invoices is made and freed at once. A
// stored value the compact form cannot hold keeps the cell the long way
// makes of it.
class PartnerInvoiceRows final : public ReportRowTable {
public:
    // Whose id and name each row carries, under the keys customerId and
    // customerName or supplierId and supplierName; none for one partner's
    // own list.
    enum class Partner { none, customer, supplier };

    // `read` calls its reader on the statement standing on each invoice,
    // whose columns are id, invoiceDate, total and paymentType, then with a
    // partner its id and name (null for none).
    using Reader = std::function<void(const DirectStatement&)>;
    static ReportRows read(const std::function<void(const Reader&)>& read, Partner partner = Partner::none);

    qsizetype rowCount() const override { return qsizetype(_rows.size()); }
    const QStringList& keys() const override;
    QVariant cell(qsizetype row, qsizetype key) const override;

private:
    struct Row {
        StampAndCodeCells::Row cells;
        double total = 0;
        quint32 label = 0;
    };
    void add(const DirectStatement& q);
    quint32 labelOf(const DirectStatement& q);

    // The partner's id and name of each row: their places and lengths in
    // one block of texts, the cell made when it is asked for (a place of
    // -1: none).
    struct PartnerTexts {
        qsizetype idAt = -1;
        qsizetype idSize = 0;
        qsizetype nameAt = -1;
        qsizetype nameSize = 0;
    };
    void addPartner(const DirectStatement& q);
    // Appends the column's text to the block; its place, or -1 for a null.
    qsizetype appendText(const DirectStatement& q, int column, qsizetype& size);
    QVariant partnerText(qsizetype at, qsizetype size) const;

    Partner _partner = Partner::none;
    std::vector<Row> _rows;
    std::vector<PartnerTexts> _partners;
    std::u16string _partnerTexts;
    QList<QString> _labels;
    StampAndCodeCells _cells;
    // The stored payment codes already seen and the place of their label.
    struct SeenCode {
        bool null = false;
        QByteArray bytes;
        quint32 label = 0;
    };
    std::vector<SeenCode> _seen;
};
