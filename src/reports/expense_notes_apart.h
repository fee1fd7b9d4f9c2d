#pragma once

#include "reports/query_report_formatters.h"

#include <QString>
#include <algorithm>
#include <vector>

// An expense's notes read apart into its payment method and the rest of the
// notes, as the expense listings show them. A few notes (a payment method's
// words) repeat down a list, mostly as one shared text: each is read apart
// once and 32 are kept, those met again before those met once.
class ExpenseNotesApart {
public:
    struct Read {
        QString notes;
        QString method;
        QString rest;
    };
    const Read& of(const QString& notes) {
        for (Kept& k : _read) {
            if ((k.read.notes.constData() == notes.constData() && k.read.notes.size() == notes.size()) ||
                k.read.notes == notes) {
                k.met = true;
                return k.read;
            }
        }
        if (_read.size() >= 32) {
            // Notes met only once (a method's words with an invoice's
            // number) make way first, so those that repeat stay however
            // many single ones a long list holds.
            auto gone = std::find_if(_read.begin(), _read.end(), [](const Kept& k) { return !k.met; });
            _read.erase(gone == _read.end() ? _read.begin() : gone);
        }
        _read.push_back({{notes, QueryReportFormatters::expensePaymentFromNotes(notes),
                          QueryReportFormatters::expenseNotesDisplay(notes)},
                         false});
        return _read.back().read;
    }

private:
    struct Kept {
        Read read;
        bool met = false;
    };
    std::vector<Kept> _read;
};
