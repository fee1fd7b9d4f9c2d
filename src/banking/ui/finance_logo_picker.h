#pragma once

#include <QPixmap>

#include "banking/ui/finance_soft_card.h"

class QLabel;

// A white box to choose an account's logo: the preview, "تم اختيار الشعار"
// once a logo is chosen (else the label) above a hint, and an add-picture
// icon at the end. Tapping runs the tap action.
class FinanceLogoPicker : public FinanceSoftCard {
    Q_OBJECT
public:
    FinanceLogoPicker(bool hasLogo, const QPixmap& preview, const QString& label, std::function<void()> onTap,
                      QWidget* parent = nullptr);

    QString captionText() const;

private:
    QLabel* _caption = nullptr;
};
