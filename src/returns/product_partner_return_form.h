#pragma once

#include "foundation/book_limits.h"
#include "returns/return_partner_row.h"
#include "returns/return_save_group.h"
#include "returns/returnable_line.h"

#include <QString>
#include <QStringList>
#include <vector>

// The rules of a return made product first: the partners who traded the
// product filtered by what is typed, and the quantities typed per invoice
// turned into one return per invoice, refused whole when any of them is
// more than its invoice has left.
class ProductPartnerReturnForm {
public:
    static constexpr double kTolerance = BookLimits::kTolerance;

    // A typed quantity: "," reads as "."; blank, a lone point or anything
    // that is not a number reads as 0.
    static double parseQuantity(const QString& text);

    struct Plan {
        std::vector<ReturnSaveGroup> groups;
        // Set when nothing may be saved.
        QString refusal;
    };
    // One group per line with a quantity above 0, in the order of the
    // lines, each at the price of its own invoice. `quantityTexts` holds
    // one text per line (a missing one reads as 0).
    static Plan plan(const QString& productId, const std::vector<ReturnableLine>& lines,
                     const QStringList& quantityTexts);

    // The partners whose name or phone holds the text (any case), in their
    // order; all of them for a blank text.
    static std::vector<ReturnPartnerRow> filterPartners(const std::vector<ReturnPartnerRow>& partners,
                                                        const QString& text);
    // The invoice date as a calendar day: its first ten characters.
    static QString dayOf(const QString& invoiceDate);
};
