#pragma once

#include <QString>
#include <memory>

class AccountingService;

// The program's own database for an application-data folder, as the
// program finds it when LOCALAPPDATA names that folder: opened (created or
// upgraded), its first-start rows made and the working session open, the
// way the program's start-up leaves it.
class SeedDatabase {
public:
    explicit SeedDatabase(const QString& localAppData);
    ~SeedDatabase();
    SeedDatabase(const SeedDatabase&) = delete;
    SeedDatabase& operator=(const SeedDatabase&) = delete;

    AccountingService& service() { return *_service; }
    QString databasePath() const;

private:
    std::unique_ptr<AccountingService> _service;
};
