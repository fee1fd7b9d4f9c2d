#pragma once

#include "reports/query_report_formatters.h"

#include <QString>
#include <vector>

// An expense's notes read apart into its payment method and the rest of the
// notes, as the expense listings show them. A few notes (a payment method's
// words) repeat down a list, mostly as one shared text: each is read apart
// once and the last 32 are kept.
class ExpenseNotesApart {
public:
    struct Read {
        QString notes;
        QString method;
        QString rest;
    };
    const Read& of(const QString& notes) {
        for (const Read& r : _read) {
            if ((r.notes.constData() == notes.constData() && r.notes.size() == notes.size()) || r.notes == notes) {
                return r;
            }
        }
        if (_read.size() >= 32) {
            _read.erase(_read.begin());
        }
        _read.push_back(
            {notes, QueryReportFormatters::expensePaymentFromNotes(notes), QueryReportFormatters::expenseNotesDisplay(notes)});
        return _read.back();
    }

private:
    std::vector<Read> _read;
};
