#pragma once

#include "browser/windows/side_picture_window.h"

namespace ecat::browser {

// The installation-site picture of the current item.
class TfrmRisUst : public SidePictureWindow {
    Q_OBJECT
public:
    explicit TfrmRisUst(QWidget *parent = nullptr)
        : SidePictureWindow(QStringLiteral("frmRisUst"), QStringLiteral("Установка"), parent)
    {
    }
};

} // namespace ecat::browser
