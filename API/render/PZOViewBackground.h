// Four members of the view settings that draw straight into the view during its scene: the
// background behind the model (single colour or one of four gradients), the fog over it, a logo
// image in a corner (or stretched over the view) and the axis cross, fixed in a corner of the
// window turning with the model, or standing at a point of the model.
// Every setter stores its value and marks the owning view settings modified, so the view redraws.
// Cost: each draw is a handful of immediate-mode primitives; the logo uploads its image as a
// texture for the draw and frees it afterwards (width x height x 4 bytes for the moment).
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"

class PZDrawContext;
class PZPropertyGroup;
class PZRGBImage;
class PZViewSettings;

class PZBackground : public PZObject
{
public:
    enum : int
    {
        SINGLE_COLOR = 0,
        TOP_TO_BOTTOM = 1,
        TOP_MIDDLE_BOTTOM = 2,
        CORNERS = 3,
        RADIAL = 4,
        IMAGE = 5   // drawn elsewhere; nothing here
    };

    PZBackground();
    // Copies take the type and the six colours, never the owner.
    PZBackground(const PZBackground& other);
    PZBackground& operator=(const PZBackground& other);

    int GetType() const { return m_type; }
    // With setDefaultColors the type's own colours are set too.
    void SetType(int type, bool setDefaultColors);
    bool IsSingleColor() const { return m_type == SINGLE_COLOR; }

    const PZColorByte& GetEmptyViewColor() const { return m_emptyView; }
    void SetEmptyViewColor(const PZColorByte& c);
    const PZColorByte& GetCenterColor() const { return m_center; }
    void SetCenterColor(const PZColorByte& c);
    const PZColorByte& GetTopLeftColor() const { return m_topLeft; }
    void SetTopLeftColor(const PZColorByte& c);
    const PZColorByte& GetTopRightColor() const { return m_topRight; }
    void SetTopRightColor(const PZColorByte& c);
    const PZColorByte& GetBottomLeftColor() const { return m_bottomLeft; }
    void SetBottomLeftColor(const PZColorByte& c);
    const PZColorByte& GetBottomRightColor() const { return m_bottomRight; }
    void SetBottomRightColor(const PZColorByte& c);
    void SetTopColor(const PZColorByte& c);
    void SetBottomColor(const PZColorByte& c);
    void SetLeftColor(const PZColorByte& c);
    void SetRightColor(const PZColorByte& c);
    void SetTopAndBottomColor(const PZColorByte& c);
    void SetAllColors(const PZColorByte& c);

    // Group class 102: 2001 type (no default colours), 2002..2007 colours.
    bool ApplyPropertyGroup(const PZPropertyGroup& group);
    bool GetPropertyGroup(PZPropertyGroup& group, int viewID) const;

    // The gradient types over the whole viewport; nothing for the single colour or an image.
    void Draw(PZDrawContext& drawContext) const;

    PZViewSettings* m_owner = nullptr;

private:
    void Changed();

    int m_type = SINGLE_COLOR;
    PZColorByte m_emptyView{128, 128, 128};
    PZColorByte m_center;
    PZColorByte m_topLeft;
    PZColorByte m_topRight;
    PZColorByte m_bottomLeft;
    PZColorByte m_bottomRight;
};

class PZFog : public PZObject
{
public:
    enum : int
    {
        LINEAR = 0,
        EXP = 1,
        EXP2 = 2
    };

    PZFog() { SetClassName("PZFog"); }

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on);
    int GetMode() const { return m_mode; }
    void SetMode(int mode);
    float GetLinearStart() const { return m_start; }
    void SetLinearStart(float start);
    float GetLinearRange() const { return m_range; }
    void SetLinearRange(float range);
    void SetStartEnd(float start, float end);
    bool GetExtendsToBackPlane() const { return m_extends; }
    void SetExtendsToBackPlane(bool on);
    float GetDensity() const { return m_density; }
    void SetDensity(float density);
    // The density that leaves the given fraction visible at the distance (fraction 1: 0).
    void SetDensityFromVisibility(float distance, float fraction);
    const PZColorByte& GetColor() const { return m_color; }
    void SetColor(const PZColorByte& c);
    bool GetUseBackgroundColor() const { return m_useBackground; }
    void SetUseBackgroundColor(bool on);

    // The linear end after the back-plane rule; backDistance is the far clipping distance.
    float GetLinearEnd(float backDistance) const;
    // Sets OpenGL's fog and enables it through the draw context; nothing when disabled.
    void Apply(PZDrawContext& drawContext, float backDistance, const PZBackground* background) const;

    PZViewSettings* m_owner = nullptr;

private:
    void Changed();

    bool m_enabled = false;
    int m_mode = LINEAR;
    float m_start = 0.0f;
    float m_range = 1.0f;
    bool m_extends = true;
    float m_density = 0.35f;
    PZColorByte m_color;
    bool m_useBackground = true;
};

class PZViewLogo : public PZObject
{
public:
    enum : int
    {
        TOP_LEFT = 0,
        BOTTOM_LEFT = 1,
        TOP_RIGHT = 2,
        BOTTOM_RIGHT = 3,
        STRETCHED = 4
    };

    PZViewLogo() { SetClassName("PZViewLogo"); }
    ~PZViewLogo() override;
    PZViewLogo(const PZViewLogo&) = delete;
    PZViewLogo& operator=(const PZViewLogo&) = delete;

    bool GetShow() const { return m_show; }
    void SetShow(bool on);
    PZRGBImage* GetImage() const { return m_image; }
    // Takes one reference; the same image again changes nothing; null allowed.
    void SetImage(PZRGBImage* image);
    int GetPosition() const { return m_position; }
    void SetPosition(int position);
    float GetXScale() const { return m_xScale; }
    float GetYScale() const { return m_yScale; }
    void SetScale(float x, float y);
    int GetXOffset() const { return m_xOffset; }
    int GetYOffset() const { return m_yOffset; }
    void SetOffset(int x, int y);
    float GetAlpha() const { return m_alpha; }
    // Stored only: the alpha alone does not redraw the view.
    void SetAlpha(float alpha);

    // The rectangle (left, bottom, right, top) in window pixels for a window of width x height.
    void GetRectangle(int width, int height, int rect[4]) const;
    void Draw(PZDrawContext& drawContext) const;

    PZViewSettings* m_owner = nullptr;

private:
    void Changed();

    bool m_show = true;
    PZRGBImage* m_image = nullptr;
    int m_position = TOP_RIGHT;
    float m_xScale = 1.0f;
    float m_yScale = 1.0f;
    int m_xOffset = 5;
    int m_yOffset = 5;
    float m_alpha = 1.0f;
};

class PZAxisCross : public PZObject
{
public:
    enum : int
    {
        TOP_LEFT = 0,
        TOP_RIGHT = 1,
        BOTTOM_LEFT = 2,
        BOTTOM_RIGHT = 3,
        CENTER = 4
    };

    PZAxisCross();
    // Copies take every setting, never the owner.
    PZAxisCross(const PZAxisCross& other);
    PZAxisCross& operator=(const PZAxisCross& other);

    bool GetShowFixed() const { return m_showFixed; }
    void SetShowFixed(bool on);
    bool GetShowOrigin() const { return m_showOrigin; }
    void SetShowOrigin(bool on);
    bool GetFixedDraw3D() const { return m_fixed3D; }
    void SetFixedDraw3D(bool on);
    bool GetOriginDraw3D() const { return m_origin3D; }
    void SetOriginDraw3D(bool on);
    // Arrow proportions relative to the arrow length: shaft radius, head radius, head length.
    float GetFixedShaftRadius() const { return m_fixedShaft; }
    void SetFixedShaftRadius(float r);
    float GetFixedHeadRadius() const { return m_fixedHeadRadius; }
    void SetFixedHeadRadius(float r);
    float GetFixedHeadLength() const { return m_fixedHeadLength; }
    void SetFixedHeadLength(float l);
    float GetOriginShaftRadius() const { return m_originShaft; }
    void SetOriginShaftRadius(float r);
    float GetOriginHeadRadius() const { return m_originHeadRadius; }
    void SetOriginHeadRadius(float r);
    float GetOriginHeadLength() const { return m_originHeadLength; }
    void SetOriginHeadLength(float l);
    int GetAnchor() const { return m_anchor; }
    void SetAnchor(int anchor);
    void GetAnchorOffset(int& x, int& y) const { x = m_offsetX, y = m_offsetY; }
    void SetAnchorOffset(int x, int y);
    void GetBoxSize(int& x, int& y) const { x = m_sizeX, y = m_sizeY; }
    void SetBoxSize(int x, int y);
    bool GetDimInwardAxes() const { return m_dimInward; }
    void SetDimInwardAxes(bool on);
    const PZVector& GetOrigin() const { return m_origin; }
    void SetOrigin(float x, float y, float z);
    float GetOriginAxisSize() const { return m_originAxisSize; }
    void SetOriginAxisSize(float size);
    bool GetOriginSphere() const { return m_originSphere; }
    void SetOriginSphere(bool on);
    int GetOriginMaxTicks() const { return m_originTicks; }
    void SetOriginMaxTicks(int ticks);
    // Axis 0 x, 1 y, 2 z (others answer the x axis).
    const PZVector& GetAxis(int axis) const { return m_axes[Index(axis)]; }
    void SetAxis(int axis, float x, float y, float z);
    const PZString& GetAxisName(int axis) const { return m_names[Index(axis)]; }
    void SetAxisName(int axis, const PZString& name);
    const PZColorByte& GetAxisColor(int axis) const { return m_colors[Index(axis)]; }
    void SetAxisColor(int axis, const PZColorByte& c);
    const PZColorByte& GetSpareColor() const { return m_spareColor; }
    void SetSpareColor(const PZColorByte& c);
    float GetArrowSize() const { return m_arrowSize; }
    void SetArrowSize(float size);

    // The fixed cross's box corner (x0, y0) in a width x height window; false when the box does
    // not fit there.
    bool GetFixedBox(int width, int height, int& x0, int& y0) const;
    // The axis colours as drawn under the model-view matrix (OpenGL order): an axis turned away
    // from the viewer is dimmed when dimming is on.
    void GetDrawnColors(const float modelView[16], PZColorByte colors[3]) const;
    void DrawFixed(PZDrawContext& drawContext, const PZColorByte& textColor) const;
    void DrawOrigin(PZDrawContext& drawContext, const PZColorByte& textColor) const;

    PZViewSettings* m_owner = nullptr;

private:
    static int Index(int axis) { return axis >= 0 && axis <= 2 ? axis : 0; }
    void Changed();
    void CopySettings(const PZAxisCross& other);

    bool m_showFixed = true;
    bool m_showOrigin = false;
    bool m_fixed3D = true;
    bool m_origin3D = true;
    float m_fixedShaft = 0.045f;
    float m_fixedHeadRadius = 0.12f;
    float m_fixedHeadLength = 0.2f;
    float m_originShaft = 0.02f;
    float m_originHeadRadius = 0.06f;
    float m_originHeadLength = 0.15f;
    int m_anchor = BOTTOM_LEFT;
    int m_offsetX = 45;
    int m_offsetY = 45;
    int m_sizeX = 90;
    int m_sizeY = 90;
    bool m_dimInward = true;
    PZVector m_origin{0, 0, 0};
    float m_originAxisSize = 0.2f;
    bool m_originSphere = true;
    int m_originTicks = 3;
    PZVector m_axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    PZString m_names[3] = {"x", "y", "z"};
    PZColorByte m_spareColor{255, 255, 255};
    PZColorByte m_colors[3] = {{255, 75, 75}, {75, 255, 75}, {75, 75, 255}};
    float m_arrowSize = 1.25f;
};
