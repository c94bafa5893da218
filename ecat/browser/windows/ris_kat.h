#pragma once

#include "browser/windows/side_picture_window.h"

namespace ecat::browser {

// The external-view picture of the current item.
class TfrmRisKat : public SidePictureWindow {
    Q_OBJECT
public:
    explicit TfrmRisKat(QWidget *parent = nullptr)
        : SidePictureWindow(QStringLiteral("frmRisKat"), QStringLiteral("Внешний вид"), parent)
    {
    }
};

} // namespace ecat::browser
