#pragma once

#include <QComboBox>

// A drop-down whose list opens inside its window: next to the window's edge a plain
// combo box list runs past it onto the desktop (or off the screen under a small window).
class InWindowComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;
};
