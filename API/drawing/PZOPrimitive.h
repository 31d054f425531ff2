// Primitives: free geometry that belongs to a case rather than to the FEM model, kept by each
// frame set's primitive manager, updated before and drawn during the frame set's draw. Neither
// program adds any, so the manager normally stays empty and both passes do nothing; the base
// primitive says what a kind offers the manager.
// Cost: one pointer per primitive; a draw sets up the view-volume planes once when there is
// anything to draw.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOVector.h"

struct PZBoundingBox;
class PZDrawContext;
class PZFrameSet;
class PZPartitioner;
class PZPropertyGroup;
class PZView;
struct PZRaySpecification;

class PZPrimitive : public PZObject
{
public:
    PZPrimitive() { SetClassName("PZPrimitive"); }
    ~PZPrimitive() override = default;

    virtual void SetVisible(bool visible) { m_visible = visible; }
    virtual void SetSelected(bool selected) { m_selected = selected; }
    // Resets the box; false (the base has no geometry).
    virtual bool GetBoundingBox(PZBoundingBox& box) const;
    virtual void Update(PZFrameSet*) {}
    // Every kind draws itself; the matrix may be null.
    virtual void Draw(PZDrawContext*, PZView*, PZFrameSet*, const float*) {}
    // Clears the group, sets the hit point undefined and the distance to 1e30; false.
    virtual bool Pick(const PZRaySpecification& ray, PZPropertyGroup& result, PZVector& hit, float& distance);
    virtual bool IsInView(const PZVector&, const PZVector&, const PZPartitioner*, PZView*) { return true; }
    virtual int GetType() const { return 0; }

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    const PZString& GetName() const { return m_name; }
    void SetName(const PZString& name) { m_name = name; }
    int GetGroup() const { return m_group; }
    void SetGroup(int group) { m_group = group; }
    bool IsVisible() const { return m_visible; }
    bool IsSelected() const { return m_selected; }
    const PZColorByte& GetColor() const { return m_color; }
    void SetColor(const PZColorByte& color) { m_color = color; }

private:
    int m_id = -1;
    PZString m_name;
    int m_group = 0;
    bool m_visible = true;
    bool m_selected = false;
    PZColorByte m_color{255, 255, 255};
};

using PZPrimitiveINPArray = PZTemplateINPArray_NRP<PZPrimitive*>;

class PZPrimitiveManager : public PZObject
{
public:
    PZPrimitiveManager() { SetClassName("PZPrimitiveManager"); }
    ~PZPrimitiveManager() override = default;
    PZPrimitiveManager(const PZPrimitiveManager&) = delete;
    PZPrimitiveManager& operator=(const PZPrimitiveManager&) = delete;

    // Type 0 or less and a negative group match any.
    int GetNumPrimitives(int type = 0, int group = -1) const;
    // The owning list (primitives in it belong to the manager).
    PZPrimitiveINPArray& GetPrimitives() { return m_primitives; }
    void Draw(PZDrawContext* context, PZView* view, PZFrameSet* frameSet);
    void Update(PZFrameSet* frameSet);

private:
    PZPrimitiveINPArray m_primitives;
};
