// The settings that decide how a view looks apart from camera and projection: the view's own
// flags and, as members, the draw settings, the render settings and the view part attributes.
// Every setter stores its value and marks the container modified, which touches the owning view
// so it redraws on its next update. The background, fog, information box, axis cross and logo
// are embedded; the stereo settings and the drop shadow are owned. The render settings also
// carry the table of driver work-arounds chosen by vendor and renderer strings.
// Cost: about a kilobyte per view (the information box's texts grow with its lines).
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOValueTypes.h"
#include "API/render/PZOInfoBox.h"
#include "API/render/PZOViewBackground.h"

class PZDrawContext;
class PZRenderContext;
class PZDropShadow;
class PZStereo;
class PZView;
class PZViewSettings;

// Colours of the draw settings: three RGB bytes.
struct PZRGBBytes
{
    PZubyte r = 255;
    PZubyte g = 255;
    PZubyte b = 255;
    bool operator==(const PZRGBBytes&) const = default;
};

class PZRenderSettings : public PZObject
{
public:
    PZRenderSettings() { SetClassName("PZRenderSettings"); }

    bool GetDithering() const { return m_dithering; }
    void SetDithering(bool on);
    bool GetUseZBuffer() const { return m_useZBuffer; }
    void SetUseZBuffer(bool on);
    // False sorts transparent polygons; true only blends them in their normal order.
    bool GetFastTransparency() const { return m_fastTransparency; }
    void SetFastTransparency(bool on);
    bool GetPolygonOffset() const { return m_polygonOffset; }
    void SetPolygonOffset(bool on);
    // Normals go to OpenGL as signed bytes when set, as floats otherwise.
    bool GetByteNormals() const { return m_byteNormals; }
    void SetByteNormals(bool on);
    // Vertex buffers (no property); off by default, with the largest vertex count of one buffer.
    bool GetUseVertexBuffers() const { return m_useVertexBuffers; }
    void SetUseVertexBuffers(bool on);
    // Against line clipping faults of some drivers.
    bool GetDrawLinesOneAtATime() const { return m_drawLinesOneAtATime; }
    void SetDrawLinesOneAtATime(bool on);
    bool GetFinishAfterDrawing() const { return m_finishAfterDrawing; }
    void SetFinishAfterDrawing(bool on);
    // Highlight geometry drawn with less-or-equal depth testing (no property); off by default.
    bool GetHighlightDepthLessEqual() const { return m_highlightDepthLessEqual; }
    void SetHighlightDepthLessEqual(bool on);
    int GetMaxVerticesPerBuffer() const { return m_maxVerticesPerBuffer; }
    void SetMaxVerticesPerBuffer(int count);
    bool GetAutoDetectRenderer() const { return m_autoDetectRenderer; }
    void SetAutoDetectRenderer(bool on);
    // Single still pictures drawn the quick way (no property); off by default.
    bool GetFastSingleFrame() const { return m_fastSingleFrame; }
    void SetFastSingleFrame(bool on);

    // --- dithering and depth test, renderer work-arounds ---
    // Switches dithering and the depth test of the draw context to these settings.
    void Apply(PZDrawContext& drawContext) const;
    // Reads the vendor and renderer strings of the current context and applies the table of
    // known driver faults; false (nothing changed) when the context is missing or not current.
    bool DetectRenderer(PZRenderContext* renderContext);
    // The table itself: byte normals off or finish-after-drawing on, without marking the view
    // modified. Matching is by substring, ignoring case.
    void ApplyRendererWorkarounds(const char* vendor, const char* renderer);

    PZViewSettings* m_owner = nullptr;

private:
    bool m_dithering = true;
    bool m_useZBuffer = true;
    bool m_fastTransparency = false;
    bool m_polygonOffset = false;
    bool m_byteNormals = true;
    bool m_useVertexBuffers = false;
    bool m_drawLinesOneAtATime = false;
    bool m_finishAfterDrawing = false;
    bool m_highlightDepthLessEqual = false;
    int m_maxVerticesPerBuffer = 60000;
    bool m_autoDetectRenderer = true;
    bool m_fastSingleFrame = false;
};

class PZDrawSettings : public PZObject
{
public:
    PZDrawSettings() { SetClassName("PZDrawSettings"); }

    bool GetSmoothLines() const { return m_smoothLines; }
    void SetSmoothLines(bool on);
    bool GetSmoothPoints() const { return m_smoothPoints; }
    void SetSmoothPoints(bool on);
    // The float setters answer false and change nothing for an equal value (within tolerance).
    float GetMeshFactor() const { return m_meshFactor; }
    bool SetMeshFactor(float factor);
    float GetVecAndLabelLiftFactor() const { return m_vecAndLabelLiftFactor; }
    bool SetVecAndLabelLiftFactor(float factor);
    float GetVisualPriorityFactor() const { return m_visualPriorityFactor; }
    bool SetVisualPriorityFactor(float factor);
    const PZRGBBytes& GetMeshColor() const { return m_meshColor; }
    void SetMeshColor(PZubyte r, PZubyte g, PZubyte b);
    const PZRGBBytes& GetOutlineMeshColor() const { return m_outlineMeshColor; }
    void SetOutlineMeshColor(PZubyte r, PZubyte g, PZubyte b);
    const PZRGBBytes& GetTextColor() const { return m_textColor; }
    void SetTextColor(PZubyte r, PZubyte g, PZubyte b);
    bool GetHiddenLineObscure() const { return m_hiddenLineObscure; }
    void SetHiddenLineObscure(bool on);

    PZViewSettings* m_owner = nullptr;

private:
    bool SetFactor(float& field, float factor);

    bool m_smoothLines = false;
    bool m_smoothPoints = false;
    float m_meshFactor = 1.0f;
    float m_vecAndLabelLiftFactor = 1.0f;
    float m_visualPriorityFactor = 1.0f;
    PZRGBBytes m_meshColor;
    PZRGBBytes m_outlineMeshColor;
    PZRGBBytes m_textColor;
    bool m_hiddenLineObscure = false;
};

// The view's override of the parts' draw style; 7 leaves it to each part.
class PZViewPartAttributes : public PZObject
{
public:
    PZViewPartAttributes() { SetClassName("PZViewPartAttributes"); }

    int GetDrawStyle() const { return m_drawStyle; }
    // False and nothing changed when the value is the same.
    bool SetDrawStyle(int style);

    PZViewSettings* m_owner = nullptr;

private:
    int m_drawStyle = 7;
};

class PZViewSettings : public PZObject
{
public:
    PZViewSettings();
    PZViewSettings(const PZViewSettings&) = delete;
    PZViewSettings& operator=(const PZViewSettings&) = delete;

    PZView* GetView() const { return m_view; }
    void SetView(PZView* view) { m_view = view; }

    // With touch set and an owning view the view takes a new change stamp; the count of touches
    // lets a caller without a view see that something changed.
    void MarkModified(bool touch);
    unsigned GetModifiedCount() const { return m_modifiedCount; }

    bool GetShowTitle() const { return m_showTitle; }
    void SetShowTitle(bool on);
    bool GetShowDescription() const { return m_showDescription; }
    void SetShowDescription(bool on);
    bool GetShowLegend() const { return m_showLegend; }
    void SetShowLegend(bool on);
    bool GetShowRotationPoint() const { return m_showRotationPoint; }
    void SetShowRotationPoint(bool on);
    bool GetShowStateInfo() const { return m_showStateInfo; }
    void SetShowStateInfo(bool on);
    // 0 none, 1 auto, 2 reference value, 3 text, 4 all.
    int GetStateInfoType() const { return m_stateInfoType; }
    void SetStateInfoType(int type);
    bool GetShowFrameNumber() const { return m_showFrameNumber; }
    void SetShowFrameNumber(bool on);
    // Drawing while navigating: 0 normal, 1 box, 2 points, 3 lines, 4 outline. Changing it does
    // not redraw the view: it only matters during the next navigation.
    int GetMoveAsMode() const { return m_moveAsMode; }
    void SetMoveAsMode(int mode);
    bool GetViewFrustumCulling() const { return m_viewFrustumCulling; }
    void SetViewFrustumCulling(bool on);
    bool GetDistanceCulling() const { return m_distanceCulling; }
    void SetDistanceCulling(bool on);
    bool GetPartPixelSizeCulling() const { return m_partPixelSizeCulling; }
    void SetPartPixelSizeCulling(bool on);
    bool GetUsePartLOD() const { return m_usePartLOD; }
    void SetUsePartLOD(bool on);

    PZDrawSettings& GetDrawSettings() { return m_drawSettings; }
    const PZDrawSettings& GetDrawSettings() const { return m_drawSettings; }
    PZRenderSettings& GetRenderSettings() { return m_renderSettings; }
    const PZRenderSettings& GetRenderSettings() const { return m_renderSettings; }
    PZViewPartAttributes& GetViewPartAttributes() { return m_viewPartAttributes; }
    const PZViewPartAttributes& GetViewPartAttributes() const { return m_viewPartAttributes; }

    // --- least members the display model reads ---
    // Height in pixels of the state information box as last laid out (0 until then). A value
    // the box computes, so storing it does not redraw the view.
    int GetStateInfoBoxHeight() const { return m_stateInfoBoxHeight; }
    void SetStateInfoBoxHeight(int height) { m_stateInfoBoxHeight = height < 0 ? 0 : height; }
    // Keep the current frame recorded while neither it nor the frame set changes; off by default.
    bool GetUseFrameCache() const { return m_useFrameCache; }
    void SetUseFrameCache(bool on);

    // --- background, fog, logo, axis cross, stereo, drop shadow, information box ---
    void SetOwnerView(PZView* view) { SetView(view); }
    PZView* GetOwnerView() const { return m_view; }
    // Text colour black or white, whichever contrasts with the background's centre colour.
    void SetContrastTextColor();
    PZBackground& GetBackground() { return m_background; }
    const PZBackground& GetBackground() const { return m_background; }
    PZFog& GetFog() { return m_fog; }
    const PZFog& GetFog() const { return m_fog; }
    PZViewLogo& GetLogo() { return m_logo; }
    const PZViewLogo& GetLogo() const { return m_logo; }
    PZAxisCross& GetAxisCross() { return m_axisCross; }
    const PZAxisCross& GetAxisCross() const { return m_axisCross; }
    PZInfoBox& GetInfoBox() { return m_infoBox; }
    const PZInfoBox& GetInfoBox() const { return m_infoBox; }
    // Owned, made by the constructor.
    PZStereo& GetStereo() { return *m_stereo; }
    const PZStereo& GetStereo() const { return *m_stereo; }
    PZDropShadow& GetDropShadow() { return *m_dropShadow; }
    const PZDropShadow& GetDropShadow() const { return *m_dropShadow; }
    ~PZViewSettings() override;

private:
    void SetFlag(bool& field, bool on);

    PZView* m_view = nullptr;
    bool m_showTitle = false;
    bool m_showDescription = false;
    bool m_showLegend = true;
    bool m_showRotationPoint = false;
    bool m_showStateInfo = true;
    int m_stateInfoType = 4;
    bool m_showFrameNumber = true;
    int m_moveAsMode = 0;
    bool m_viewFrustumCulling = false;
    bool m_distanceCulling = false;
    bool m_partPixelSizeCulling = false;
    bool m_usePartLOD = false;
    PZDrawSettings m_drawSettings;
    PZRenderSettings m_renderSettings;
    PZViewPartAttributes m_viewPartAttributes;
    unsigned m_modifiedCount = 0;
    // --- least members the display model reads ---
    int m_stateInfoBoxHeight = 0;
    bool m_useFrameCache = false;
    // --- background, fog, logo, axis cross, stereo, drop shadow, information box ---
    PZBackground m_background;
    PZFog m_fog;
    PZAxisCross m_axisCross;
    PZViewLogo m_logo;
    PZStereo* m_stereo = nullptr;
    PZInfoBox m_infoBox;
    PZDropShadow* m_dropShadow = nullptr;
};
