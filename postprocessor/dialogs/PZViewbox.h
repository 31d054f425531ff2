// "Viewbox": a button panel that rotates, pans and zooms the eye of the active viewport by the
// amounts or to the values in its fields. The fields are the user's amounts, not view state, so
// the panel has no activation refresh, and Enter does nothing. An amount button issues its eye
// command with the fields as the data exchange left them, even after the exchange reported a
// failure (a value that failed only its range is sent as typed).
#pragma once

#include "postprocessor/dialogs/PZModelessDialog.h"

class PZViewbox : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        CloseButton = 2,
        RotateUpButton = 1155,
        RotateLeftButton = 1010,
        RotateDownButton = 1156,
        RotateRightButton = 1011,
        SpinLeftButton = 1012,
        SpinRightButton = 1013,
        RotateToButton = 1167,
        RotateDefaultButton = 1176,
        RotateByEdit = 1158,
        RotateBySpinButton = 1157,
        RotateToXEdit = 1168,
        RotateToXSpinButton = 1179,
        RotateToYEdit = 1169,
        RotateToYSpinButton = 1180,
        RotateToZEdit = 1170,
        RotateToZSpinButton = 1181,
        PanUpButton = 1159,
        PanLeftButton = 1014,
        PanDownButton = 1160,
        PanRightButton = 1161,
        PanToButton = 1171,
        PanDefaultButton = 1177,
        PanByEdit = 1162,
        PanBySpinButton = 1018,
        PanToXEdit = 1172,
        PanToXSpinButton = 1020,
        PanToYEdit = 1173,
        PanToYSpinButton = 1019,
        ZoomInButton = 1164,
        ZoomOutButton = 1165,
        ZoomToButton = 1174,
        ZoomDefaultButton = 1178,
        ZoomByEdit = 1166,
        ZoomBySpinButton = 1027,
        ZoomToEdit = 1175,
        ZoomToSpinButton = 1028,
    };

    explicit PZViewbox(QWidget* owner);

    bool Create() override;

private:
    // Both directions of the data exchange; false when a field failed.
    bool Exchange(bool save);
    // A spin notch of the field behind edit: the field steps and is clamped to its range.
    void Spin(int edit, int delta);
    // The command of an amount or target button, after the exchange from the controls.
    void Amount(int button);
    void Default(int button);

    float m_rotateBy = 10.0f;
    float m_rotateTo[3] = {0.0f, 0.0f, 0.0f};
    int m_panBy = 10;
    int m_panTo[2] = {0, 0};
    float m_zoomBy = 1.5f;
    float m_zoomTo = 0.85f;
};
