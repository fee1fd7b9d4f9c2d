#pragma once

#include <QStackedWidget>

class QLabel;

// The body of a partner list page: a progress ring while it loads, the
// failure with a retry button when the load failed, or the page's content.
class PartnerLoadStateStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit PartnerLoadStateStack(QWidget* content, QWidget* parent = nullptr);
    void showLoading();
    void showError(const QString& text);
    void showContent();
    bool isLoading() const;
    QString errorText() const;

signals:
    void retryRequested();

private:
    QWidget* _loading = nullptr;
    QWidget* _error = nullptr;
    QLabel* _errorText = nullptr;
    QWidget* _content = nullptr;
};
