#pragma once

#include <QString>

class KitFlowLayout;
class QDialog;
class QVBoxLayout;
class QWidget;

// The frame of a partner module screen: a dark app bar with the back
// button and the centred title, then a white toolbar whose chips wrap and
// stay centred. The body goes below it in the returned layout.
class PartnerModuleScreenFrame {
public:
    static QVBoxLayout* build(QDialog* screen, const QString& prefix, const QString& title, QWidget* sizeFrom,
                              KitFlowLayout*& toolbar);
};
