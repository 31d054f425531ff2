// How a viewport answers the mouse and the keyboard, and the camera and set operations that the
// eye and set commands run on it. The right button navigates (rotate; with Ctrl pan; with Shift
// zoom; with Shift and Ctrl a zoom box), and every camera change a right drag makes is journalled
// as one "eye setview" line at the release, so a replayed journal shows the same pictures; the
// wheel zooms without a journal line. The left button picks (labels, pick to add or remove from
// the current set), draws the selection polygon and the Top/Bottom/Left/Right lines and the
// rubberband rectangle, or works the annotation tools. A finished gesture or a picker's answer
// becomes one journalled set command.
//
// Figures over the picture (zoom box, lines, rectangle, polygon) are XOR lines over a picture
// kept from one scene draw when the figure starts; each move removes the old figure by drawing
// it again and draws the new one.
//
// The set operations ask for their operands through a picker provider: the modal dialogs by
// default, a scripted one in tests.
#pragma once

#include "postprocessor/shell/AnnotationItems.h"
#include "postprocessor/shell/ScreenPolygon.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOVector.h"

#include <Qt>
#include <QPoint>

#include <vector>

class CommandSession;
class HYView;
class PZYarroDatabaseManager;
class PZYarroDisplayState;
class PZYarroViewAttributes;
class PZPickResult;
class PZSetPickerProvider;
class PZToolbox;
class QCursor;
class View;

// The operand kinds of a set operation from the viewport.
enum PZSetOperandKind
{
    kSetOperandPlanes = 0,
    kSetOperandExistingSets = 1,
    kSetOperandElementTypes = 2,
    kSetOperandMaterials = 3,
    kSetOperandShellThickness = 4,
    kSetOperandBeamSections = 5,
    kSetOperandModels = 6,
    kSetOperandShownElements = 7,
    kSetOperandCoordinates = 8,
    kSetOperandResultValues = 9,
};

// The Set menu's union / subtract / intersect items of each operand kind: kind and operation
// (0 union, 1 intersect, 2 subtract) of a command number; false for another number.
bool SetOperationForCommand(int commandId, int& kind, int& operation);

// The cursor shapes of a navigation: 344 rotate, 345 pan, 346 zoom.
QCursor NavigationCursor(int id);

class ViewInteraction : public PZAnnotationHost
{
public:
    explicit ViewInteraction(View& view);
    ~ViewInteraction() override;

    // --- mouse and keys, in client pixels (y downwards) ---
    // buttons: the buttons down after the press (the pressed one included).
    void OnRButtonDown(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint& point);
    void OnRButtonUp(const QPoint& point);
    void OnLButtonDown(Qt::KeyboardModifiers modifiers, const QPoint& point);
    void OnLButtonUp(const QPoint& point);
    void OnMouseMove(Qt::MouseButtons buttons, const QPoint& point);
    void OnMouseWheel(int delta);
    // True when the key was taken; false leaves it to the widget.
    bool OnKeyDown(int key);

    // --- camera operations of the eye commands ---
    void UpdateRotationPoint();
    void RotateEye(float angle, int axis);
    void IsometricView(bool x, bool y, bool z);
    void PanEye(float dx, float dy);
    void PanToCenter();
    void ZoomIn(float factor);
    void ZoomOut(float factor);
    void ZoomTo(float factor);
    void FrameModel();
    void StoreDefaultEye(const float* direction);

    // --- set operations ---
    // The current set is listed in the display state's set list (and, asked, made in the program).
    bool HasEditableSet(bool requireKind1) const;
    void RunSetOperation(int kind, int operation, bool requireEditable);
    void PerformPolygonOperation();
    // Set menu: lines 0..3 (Top, Bottom, Left, Right) and the rectangle 4 ("Rubberband").
    void RequestLineSelection(int side, int operation);
    // Set menu: pick to add (2), pick to remove (3), polygon (4); the same mode again cancels.
    void SetMouseMode(int mode);
    // Pick to add or remove ends (the view was left).
    void CancelPickModes();

    // The pickers over the display state and the database manager; false or -1 when cancelled
    // or empty.
    int PickUserSet(PZString& numberedName);
    bool PickSets(PZIntArray& setIds);
    bool PickElementTypes(PZIntArray& types);
    bool PickMaterials(PZIntArray& materials);
    bool PickBeamSections(PZIntArray& positions);
    bool PickModels(PZIntArray& positions);
    bool PickRange(bool resultValues, float& minimum, float& maximum);
    bool PickCoordinateRanges(float ranges[6]);

    // Picks at a client pixel along the camera's ray; false when nothing was hit.
    bool PickAt(int x, int y, PZPickResult& result, bool notify);

    void UpdateStatusText();
    void SetToolbox(PZToolbox* toolbox) { m_toolbox = toolbox; }
    PZToolbox* GetToolbox() const { return m_toolbox; }
    // The tool of an active toolbox, 0 without one.
    int GetActiveTool() const;

    // --- PZAnnotationHost ---
    PZAnnotationList& GetAnnotationItems() override { return m_items; }
    void DeleteAllAnnotationItems() override;
    void ForgetToolbox() override { m_toolbox = nullptr; }
    void InvalidateView() override;
    void RedrawView() override;
    void GetClientSize(int& width, int& height) const override;
    bool AskItemText(int x, int y, PZString& text) override;
    void MoveCursorTo(int x, int y) override;

    // --- gesture state ---
    int mouseMode = 0; // 0 normal, 1 zoom box, 2 pick to add, 3 pick to remove, 4 polygon requested
    std::vector<QPoint> zoomBox; // start, current, previous current, spare: empty when none
    bool rotationPointStale = false;
    bool lineSelectionActive = false;
    int selectionOperation = 0;
    int lineSide = 0;
    std::vector<PZPixelPoint> linePoints;
    std::vector<PZPixelPoint> previousLinePoints;
    ScreenPolygon selectionPolygon;

private:
    HYView* Library() const;
    CommandSession* Session() const;
    PZYarroDatabaseManager* Manager() const;
    PZYarroDisplayState* State() const;
    PZYarroViewAttributes* Record() const;
    void Sync();
    void JournalCamera();
    bool RecomputeRotationPoint();
    // The bounding-box centre moved onto the viewing axis; false without a box or camera.
    bool CentreOnViewingAxis(PZVector& centre, PZVector& onAxis) const;
    void LookFromDirection(const float direction[3], const float up[3], bool keepZoom);

    // Figures over the picture.
    void DrawZoomBox(const QPoint& a, const QPoint& b);
    void DrawLineFigure(const std::vector<PZPixelPoint>& points);
    void EndFigure();

    void PlaceLinePoint(const PZPixelPoint& point);
    void MoveLine(const PZPixelPoint& point);
    void FinishLine(const PZPixelPoint& point);
    void PickIntoSet(const QPoint& point);
    void NormalClick(Qt::KeyboardModifiers modifiers, const QPoint& point);
    static bool GraphPicking();
    bool ClosePolygonMessage(const PZString& error);
    PZSetPickerProvider& Pickers();

    View& m_view;
    PZToolbox* m_toolbox = nullptr;
    PZAnnotationList m_items;
    bool m_figure = false;
};

// What the set operations ask the user. The default asks with the modal dialogs; tests install
// one with scripted answers.
class PZSetPickerProvider
{
public:
    virtual ~PZSetPickerProvider() = default;
    // One item: its position, -1 when cancelled.
    virtual int ChooseOne(const PZStringArray& items) = 0;
    // Several items: their positions ascending; false when cancelled or none chosen.
    virtual bool ChooseMany(const PZStringArray& items, PZIntArray& chosen) = 0;
    // A range; with checkBoxes either bound may be switched off (its flag false). False when
    // cancelled.
    virtual bool AskRange(bool checkBoxes, float& minimum, float& maximum, bool& minimumOn, bool& maximumOn) = 0;
    // x, y, z minimum then x, y, z maximum, started with the values given; false when cancelled.
    virtual bool AskCoordinateRanges(float values[6]) = 0;
};

// The provider in use (the dialogs unless one is installed).
PZSetPickerProvider& GetSetPickerProvider();
// Installs a provider (null: the dialogs again); the one installed before.
PZSetPickerProvider* InstallSetPickerProvider(PZSetPickerProvider* provider);
