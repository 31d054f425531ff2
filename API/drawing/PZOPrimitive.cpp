#include "API/drawing/PZOPrimitive.h"

#include "API/core/PZOBoundingBox.h"
#include "API/files/PZOProperties.h"
#include "API/render/PZODrawContext.h"
#include "API/core/PZOPartitioner.h"

#include <memory>
#include <new>

bool PZPrimitive::GetBoundingBox(PZBoundingBox& box) const
{
    box.Reset();
    return false;
}

bool PZPrimitive::Pick(const PZRaySpecification&, PZPropertyGroup& result, PZVector& hit, float& distance)
{
    result.RemoveAllProperties();
    result.RemoveAllGroups();
    hit = PZ_VECTOR_UNDEFINED;
    distance = 1e30f;
    return false;
}

int PZPrimitiveManager::GetNumPrimitives(int type, int group) const
{
    if (type <= 0 && group < 0)
        return m_primitives.GetCount();
    int n = 0;
    for (int i = 0; i < m_primitives.GetCount(); ++i)
    {
        const PZPrimitive* p = m_primitives[i];
        n += p && (type <= 0 || p->GetType() == type) && (group < 0 || p->GetGroup() == group);
    }
    return n;
}

void PZPrimitiveManager::Draw(PZDrawContext* context, PZView* view, PZFrameSet* frameSet)
{
    if (m_primitives.GetCount() == 0 || !context)
        return;
    const PZVector eye = context->GetEyePosition();
    const PZVector direction = context->GetViewDirection();
    auto planes = std::unique_ptr<PZPartitionerPlanes>(new (std::nothrow) PZPartitionerPlanes);
    const bool culling = planes && context->SetupPartitioner(planes.get(), true);
    for (int i = 0; i < m_primitives.GetCount(); ++i)
    {
        PZPrimitive* p = m_primitives[i];
        if (p && p->IsVisible() && (!culling || p->IsInView(eye, direction, planes.get(), view)))
            p->Draw(context, view, frameSet, nullptr);
    }
}

void PZPrimitiveManager::Update(PZFrameSet* frameSet)
{
    for (int i = 0; i < m_primitives.GetCount(); ++i)
        if (m_primitives[i])
            m_primitives[i]->Update(frameSet);
}
