// "Combined model export": the modal dialog that writes the active view's model in one colour and
// draw style as the global model of a new PZFx file, or as a submodel into an existing one, for
// side-by-side viewing ("exportcombined global" / "exportcombined sub"), optionally starting the
// viewer on it. It ends with 1 (OK) once the export worked and stays open after a failure; the
// caller keeps the file name for the next use.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"
#include "postprocessor/dialogs/PZDialog.h"

class PZColourSwatch;

class PZCombinedExport : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ExportButton = 1315,
        FileNameEdit = 1251,
        BrowseButton = 1010,
        GlobalModelRadio = 1004,
        SubmodelRadio = 1005,
        GlobalGroup = 1319,
        GlobalColourLabel = 1322,
        GlobalStyleLabel = 1323,
        GlobalSwatch = 1316,
        GlobalSurfaceRadio = 1006,
        GlobalWireframeRadio = 1007,
        SubmodelGroup = 1318,
        SubmodelColourLabel = 1320,
        SubmodelStyleLabel = 1321,
        SubmodelSwatch = 1317,
        SubmodelSurfaceRadio = 1008,
        SubmodelWireframeRadio = 1009,
        LaunchViewerCheck = 1018,
    };

    explicit PZCombinedExport(QWidget* owner = nullptr);

    PZString m_fileName = PZString("combinedexport.pzfx");
    int m_modelType = 0;            // 0 global model, 1 submodel
    int m_globalDrawStyle = 0;      // 0 surface, 1 wireframe
    int m_submodelDrawStyle = 1;
    bool m_launchViewer = false;
    PZColorByte m_globalColour = PZColorByte(0, 0, 255);
    PZColorByte m_submodelColour = PZColorByte(165, 42, 42);

protected:
    // The first showing fills the controls from the fields the caller set.
    void showEvent(QShowEvent* event) override;

private:
    bool Exchange(bool save);
    void PaintSwatches();
    // Enables the controls of the chosen model type and disables the other's.
    void ModelTypeClicked();
    void ChooseColour(PZColorByte& colour);
    void Browse();
    void Export();

    PZColourSwatch* m_globalSwatch = nullptr;
    PZColourSwatch* m_submodelSwatch = nullptr;
    bool m_filled = false;
};
