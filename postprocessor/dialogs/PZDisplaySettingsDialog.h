// "Display settings": significant digits, element shrink factor, font size and the colours of
// the background (one colour, or top and bottom) and of the undeformed wireframe of the active
// viewport. The values live in member fields exchanged with the controls. Choosing a colour
// brings the dialog back to the front when the colour chooser closes; that one activation must
// not reload the record over the colour just chosen, so it is skipped.
#pragma once

#include "API/core/PZOColor.h"
#include "postprocessor/dialogs/PZModelessDialog.h"

class PZDisplaySettingsDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 1,
        CloseButton = 2,
        DigitsEdit = 1069,
        DigitsSpinButton = 1136,
        ShrinkEdit = 1070,
        ShrinkSpinButton = 1101,
        FontSizeEdit = 1071,
        FontSizeSpinButton = 1102,
        WireframeSwatch = 1201,
        TopSwatch = 1191,
        BottomSwatch = 1192,
        BottomLabel = 1203,
        TopAndBottomCheck = 1202,
    };

    // managers: the document's current database manager, asked at each use.
    PZDisplaySettingsDialog(QWidget* owner, DatabaseManagerSource managers);

    bool Create() override;

protected:
    void Refresh() override;

private:
    bool Exchange(bool save);
    void Apply();
    void ChooseColour(int swatch);
    void Spin(int edit, int delta);
    void ShowSwatches();

    float m_shrink = 0.0f;
    int m_digits = 0;
    int m_fontSize = 0;
    PZColorByte m_top = PZColorByte(0, 0, 0);
    PZColorByte m_bottom = PZColorByte(0, 0, 0);
    PZColorByte m_wireframe = PZColorByte(0, 0, 0);
    bool m_topAndBottom = false;
    bool m_colourDialogUsed = false;
};
