// The "Vectors" page of the "Result settings" window: scaling (absolute factor or a fraction of
// the model extent), arrow heads and their size, the scaling of principal-stress vectors by their
// value, and the vector colour, chosen by clicking its swatch. Apply issues the five "vector"
// commands in a fixed order, every one of them each time.
#pragma once

#include "postprocessor/dialogs/PZResultSettingsPage.h"

class PZVectorSettingsDialog : public PZResultSettingsPage
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        AbsoluteScaleEdit = 1187,
        AutoScaleEdit = 1104,
        UseAutoScalingCheck = 1102,
        ScalePStressCheck = 1103,
        ArrowHeadSizeEdit = 1101,
        ArrowHeadsCheck = 1188,
        ColourSwatch = 1190,
    };

    PZVectorSettingsDialog(QWidget* parent, DatabaseManagerSource managers);

    void Refresh() override;
    void Apply() override;

private:
    // Fields <-> controls; false when a field failed its check.
    bool Exchange(bool save);
    void EnableControls();
    void PickColour();

    float m_absoluteScale = 1.0f;
    float m_autoScale = 0.05f;
    bool m_autoScaling = true;
    bool m_scalePStress = false;
    float m_arrowSize = 1.0f;
    bool m_arrowHeads = true;
    unsigned char m_colour[3] = {255, 255, 255};
};
