#include "partners/supplier_product_totals.h"

#include "storage/counted_documents.h"
#include "storage/direct_statement.h"
#include "storage/row_columns.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <cstdint>

namespace {
// The first eight bytes of a text as one number, zeros past its end: two
// texts whose numbers differ compare as those do, byte by byte.
quint64 headOf(std::string_view s) {
    std::array<unsigned char, 8> bytes{};
    std::memcpy(bytes.data(), s.data(), std::min(bytes.size(), s.size()));
    quint64 v = 0;
    for (const unsigned char b : bytes) {
        v = (v << 8) | b;
    }
    return v;
}

// The products summed so far, their ids and names end to end in one
// buffer, found by id through a table of places into the list.
class Sums {
public:
    struct Sum {
        std::size_t idAt = 0;
        std::size_t idSize = 0;
        std::size_t nameAt = 0;
        std::size_t nameSize = 0;
        bool named = false;
        double quantity = 0;
        bool quantityKnown = false;
        double total = 0;
        QString idText;
        // "?" while no product row is found for the id.
        QString nameText = QStringLiteral("?");
    };

    std::vector<Sum> list;

    std::string_view idOf(const Sum& s) const { return std::string_view(_bytes.data() + s.idAt, s.idSize); }
    // The name found for the product, "?" when none was.
    std::string_view nameOf(const Sum& s) const {
        return s.named ? std::string_view(_bytes.data() + s.nameAt, s.nameSize) : std::string_view("?");
    }
    void setName(Sum& s, std::string_view name) {
        s.nameAt = _bytes.size();
        s.nameSize = name.size();
        s.named = true;
        _bytes.append(name);
    }

    // The product's sum, added when the id is new (`added` then true).
    Sum& of(std::string_view id, bool& added) {
        if ((list.size() + 1) * 2 > _slots.size()) {
            grow();
        }
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t at = std::hash<std::string_view>{}(id) & mask;; at = (at + 1) & mask) {
            const std::uint32_t slot = _slots[at];
            if (slot == kEmpty) {
                _slots[at] = std::uint32_t(list.size());
                Sum s;
                s.idAt = _bytes.size();
                s.idSize = id.size();
                _bytes.append(id);
                list.push_back(std::move(s));
                added = true;
                return list.back();
            }
            if (idOf(list[slot]) == id) {
                added = false;
                return list[slot];
            }
        }
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    void grow() {
        std::vector<std::uint32_t> table(std::max<std::size_t>(_slots.size() * 2, 1024), kEmpty);
        const std::size_t mask = table.size() - 1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::size_t at = std::hash<std::string_view>{}(idOf(list[i])) & mask;
            while (table[at] != kEmpty) {
                at = (at + 1) & mask;
            }
            table[at] = std::uint32_t(i);
        }
        _slots = std::move(table);
    }

    std::string _bytes;
    std::vector<std::uint32_t> _slots;
};

// The ids in the given order as one JSON list of texts, for json_each.
QByteArray idList(const Sums& sums, const std::vector<std::size_t>& order) {
    QByteArray out;
    out.reserve(qsizetype(sums.list.size() * 40 + 2));
    out.append('[');
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0) {
            out.append(',');
        }
        out.append('"');
        for (const char c : sums.idOf(sums.list[order[k]])) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out.append('\\').append(c);
            } else if (u < 0x20) {
                static const char* const kHex = "0123456789abcdef";
                out.append("\\u00").append(kHex[u >> 4]).append(kHex[u & 0xF]);
            } else {
                out.append(c);
            }
        }
        out.append('"');
    }
    out.append(']');
    return out;
}

// Places into the list in the order of a text of each (then of its id),
// the texts' first eight bytes compared as numbers first.
template <class TextOf>
std::vector<std::size_t> orderBy(const Sums& sums, const TextOf& textOf) {
    struct Key {
        quint64 head = 0;
        std::size_t index = 0;
    };
    std::vector<Key> keys;
    keys.reserve(sums.list.size());
    for (std::size_t i = 0; i < sums.list.size(); ++i) {
        keys.push_back({headOf(textOf(sums.list[i])), i});
    }
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        const Sums::Sum& x = sums.list[a.index];
        const Sums::Sum& y = sums.list[b.index];
        const int c = textOf(x).compare(textOf(y));
        return c != 0 ? c < 0 : sums.idOf(x) < sums.idOf(y);
    });
    std::vector<std::size_t> out;
    out.reserve(keys.size());
    for (const Key& k : keys) {
        out.push_back(k.index);
    }
    return out;
}
} // namespace

std::vector<PartnerProductTotalRow> SupplierProductTotals::read(QSqlDatabase& db, const QString& org,
                                                                const QString& branch, const QString& supplierId,
                                                                const QString& start, const QString& end) {
    Sums sums;
    {
        DirectStatement q(db, QStringLiteral("SELECT it.productId, it.quantity, it.lineTotal FROM purchaseInvoices pi "
                                             "JOIN purchaseInvoiceItems it ON it.invoiceId = pi.id WHERE "
                                             "pi.organizationId = ? AND pi.branchId = ? AND pi.supplierId = ? AND %1 "
                                             "AND pi.invoiceDate >= ? AND pi.invoiceDate <= ?")
                                  .arg(CountedDocuments::purchase(QStringLiteral("pi"))));
        q.bind({org, branch, supplierId, start, end});
        while (q.next()) {
            const QByteArrayView id = q.utf8(0);
            bool added = false;
            Sums::Sum& s = sums.of(std::string_view(id.data(), std::size_t(id.size())), added);
            if (added) {
                s.idText = RowColumns::text(q, 0);
            }
            // As SQL sums them: a null quantity leaves the sum as it was,
            // none while every one is null; a null line total adds 0.
            if (!q.isNull(1)) {
                s.quantity += q.real(1);
                s.quantityKnown = true;
            }
            if (!q.isNull(2)) {
                s.total += q.real(2);
            }
        }
    }
    if (!sums.list.empty()) {
        // Sought in id order, the products' index is walked forward.
        const std::vector<std::size_t> byId = orderBy(sums, [&sums](const Sums::Sum& s) { return sums.idOf(s); });
        const QByteArray list = idList(sums, byId);
        DirectStatement q(db, QStringLiteral("SELECT j.key, p.name FROM json_each(?) j CROSS JOIN products p ON p.id = "
                                             "j.value WHERE p.name IS NOT NULL"));
        q.bindText(QByteArrayView(list));
        while (q.next()) {
            const qint64 k = q.whole(0);
            if (k < 0 || std::size_t(k) >= byId.size()) {
                continue;
            }
            Sums::Sum& s = sums.list[byId[std::size_t(k)]];
            const QByteArrayView name = q.utf8(1);
            sums.setName(s, std::string_view(name.data(), std::size_t(name.size())));
            s.nameText = RowColumns::text(q, 1);
        }
    }
    std::vector<PartnerProductTotalRow> out;
    out.reserve(sums.list.size());
    for (const std::size_t i : orderBy(sums, [&sums](const Sums::Sum& s) { return sums.nameOf(s); })) {
        Sums::Sum& s = sums.list[i];
        PartnerProductTotalRow row;
        row.productId = std::move(s.idText);
        row.productName = std::move(s.nameText);
        if (s.quantityKnown) {
            row.quantityPurchased = s.quantity;
        }
        row.lineTotal = s.total;
        out.push_back(std::move(row));
    }
    return out;
}
