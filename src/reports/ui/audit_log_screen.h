#pragma once

#include "foundation/latest_request_gate.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// The audit log viewer: a period of days, a record type and a set of
// actions filter the log, newest first, at most 500 entries, with who did
// what to which kind of record. Nothing loads until Apply; changing the
// filter alone reloads nothing. Each load is numbered and a superseded one
// is dropped; a failed one keeps the list and shows the error with a retry.
// It reads only.
class AuditLogScreen : public QDialog {
    Q_OBJECT
public:
    struct Filter {
        QDate from;
        QDate to;
        std::optional<QString> entityType;
        QStringList actions; // in chip order; empty is every action
    };
    struct Loaded {
        std::vector<QVariantMap> rows;
        QHash<QString, QString> userLabels;
    };
    using Loader = std::function<Loaded(const Filter&)>;
    // Asks for a day over the parent; `picked` runs only when one was chosen.
    using DayPicker = std::function<void(QWidget*, const QDate& current, std::function<void(const QDate&)> picked)>;
    static constexpr int kLimit = 500;

    AuditLogScreen(AccountingService& service, QWidget* parent = nullptr);

    // showAuditLogScreen: the dialog for the service over the parent's
    // window; returns at once.
    static QDialog* open(AccountingService& service, QWidget* parent);

    static const QStringList& entityChoices(); // codes after "all"
    static const QStringList& actionChoices();
    // One entry's lines: date — action (record type); details; user.
    static QString entryHeadline(const QVariantMap& row);
    static QString dateTimeText(const QString& stored);

    void setLoader(Loader loader) { _loader = std::move(loader); }
    void setDayPicker(DayPicker picker) { _pickDay = std::move(picker); }

    const Filter& filter() const { return _filter; }
    void setFromDay(const QDate& day);
    void setToDay(const QDate& day);
    void pickFrom();
    void pickTo();
    void setEntityType(const std::optional<QString>& code);
    void setActionSelected(const QString& code, bool selected);
    // _apply: starts a load of the current filter.
    void apply();
    bool isLoading() const { return _loading; }
    int loadsStarted() const { return int(_loads.latest()); }
    const std::vector<QVariantMap>& rows() const { return _rows; }
    QString userLabel(const QString& userId) const;
    QString errorText() const;
    QPushButton* applyButton() const { return _apply; }
    QPushButton* retryButton() const { return _retry; }
    QListWidget* list() const { return _list; }
    QLabel* emptyLabel() const { return _empty; }

private:
    void runLoad(qint64 ticket, Filter filter);
    void showRows();
    void syncDates();

    AccountingService& _service;
    Loader _loader;
    DayPicker _pickDay;
    Filter _filter;
    LatestRequestGate _loads;
    bool _loading = false;
    std::vector<QVariantMap> _rows;
    QHash<QString, QString> _labels;
    QPushButton* _fromButton = nullptr;
    QPushButton* _toButton = nullptr;
    QComboBox* _entity = nullptr;
    QList<QToolButton*> _chips;
    QPushButton* _apply = nullptr;
    QLabel* _loadingLabel = nullptr;
    QLabel* _error = nullptr;
    QPushButton* _retry = nullptr;
    QListWidget* _list = nullptr;
    QLabel* _empty = nullptr;
};
