// "Deformation Scaling": the scale of the active viewport's displayed deformations, as an
// absolute factor or as automatic scaling to a fraction of the model's largest extent. Both
// numbers are checked on Apply whichever one is used.
#pragma once

#include "postprocessor/dialogs/PZModelessDialog.h"

class PZScaleDeformationsDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 3,
        CloseButton = 2,
        FactorEdit = 1153,
        AutomaticCheck = 1152,
        FractionEdit = 1154,
    };

    PZScaleDeformationsDialog(QWidget* owner, DatabaseManagerSource managers);

    bool Create() override;

protected:
    void Refresh() override;

private:
    bool Exchange(bool save);
    void Apply();

    float m_fraction = 0.0f;
    bool m_automatic = false;
    float m_factor = 0.0f;
};
