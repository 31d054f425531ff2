// "Capture Situation": the modal dialog that sends one situation of the active viewport (an
// image, a 3D model, a graph or a table) with a title and a description to the report builder
// through the "rep add..." commands. The main frame makes it on the first capture and keeps it
// until the program ends, so its values carry over from one capture to the next; the sizes, show
// switches and colours also carry over to the next run through the settings store. Quick capture
// sends with the last values without showing it.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"
#include "postprocessor/dialogs/PZDialog.h"

class PZColourSwatch;
struct PersistentCaptureSettings;
class PZYarroDatabaseManager;

class CaptureSituationDialog : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        TitleEdit = 1326,
        DescriptionEdit = 1325,
        InfoBoxButton = 1022,
        ImageRadio = 1004,
        ModelRadio = 1005,
        GraphRadio = 1006,
        WidthLabel = 1331,
        WidthEdit = 1327,
        HeightLabel = 1332,
        HeightEdit = 1328,
        KeepAspectCheck = 1021,
        BackgroundLabel = 1333,
        BackgroundSwatch = 1329,
        MeshLabel = 1323,
        MeshSwatch = 1330,
        TextLabel = 1324,
        TextSwatch = 1334,
        NavigationCubeCheck = 1018,
        ColourLegendCheck = 1020,
        InfoBoxCheck = 1019,
    };

    explicit CaptureSituationDialog(QWidget* owner = nullptr);

    void SetTexts(const PZString& title, const PZString& description);
    void SetGraphAvailable(bool available) { m_graphAvailable = available; }
    void SetViewSize(int width, int height) { m_viewWidth = width, m_viewHeight = height; }
    // Fills the three setters from the active viewport: its model's name and "Description text",
    // whether it holds a graph, its size. False (nothing changed) without an active view showing
    // a model of the manager (the document's; null: none).
    bool PrepareForActiveView(const PZYarroDatabaseManager* manager);

    void LoadCaptureSettings(const PersistentCaptureSettings& settings);
    void SaveCaptureSettings(PersistentCaptureSettings& settings) const;

    // Issues the report command of the capture type; its result.
    int Send();

    enum CaptureType { kImage = 0, k3DModel = 1, kGraph = 2, kTable = 3 };

    PZString m_title;
    PZString m_description;
    int m_captureType = kImage;
    int m_width = 640;    // 0..100000
    int m_height = 480;   // 0..100000
    bool m_showInfoBox = true;
    bool m_keepAspectRatio = true;
    bool m_showColourLegend = true;
    bool m_showNavigationCube = true;
    bool m_infoBoxAsDescription = false;
    PZColorByte m_background = PZColorByte(0, 0, 0);
    PZColorByte m_mesh = PZColorByte(255, 255, 255);
    PZColorByte m_text = PZColorByte(255, 255, 255);
    float m_aspectRatio = 1.0f;   // view height / view width
    bool m_graphAvailable = false;
    int m_viewWidth = 100;
    int m_viewHeight = 100;

protected:
    // Each showing takes the view's aspect ratio, turns a graph choice without a graph into a 3D
    // model, fills the controls and sets what is enabled.
    void showEvent(QShowEvent* event) override;

private:
    bool Exchange(bool save);
    // The enabled controls, the description from the information box and the swatch colours,
    // for the capture type and switches the controls show.
    void RefreshControls();
    void WidthEdited();
    void ChooseColour(PZColorByte& colour);
    void PaintSwatches();
    void Accept();

    PZColourSwatch* m_swatches[3] = {};   // background, mesh, text
};
