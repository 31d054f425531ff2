#include "API/display/PZOAnnotationManager.h"

#include "API/core/PZOArray.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOAnnotation.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/core/PZOPartitioner.h"

#include <memory>
#include <new>

namespace {

// The kinds a group may create, by type ID.
PZAnnotation* CreateAnnotation(int typeID)
{
    switch (typeID)
    {
    case 1: return new (std::nothrow) PZAnnotationNote;
    case 2: return new (std::nothrow) PZAnnotationDistance;
    case 3: return new (std::nothrow) PZAnnotationLine;
    case 5: return new (std::nothrow) PZAnnotationAngle;
    default: return nullptr;
    }
}

bool Matches(const PZAnnotation* annotation, int typeID, int category)
{
    return annotation && (typeID <= 0 || annotation->GetTypeID() == typeID) &&
           (category < 0 || annotation->GetCategory() == category);
}

} // namespace

PZAnnotationManager::PZAnnotationManager() { SetClassName("PZAnnotationManager"); }

PZAnnotationManager::~PZAnnotationManager() = default;

int PZAnnotationManager::GetNumAnnotations(int typeID, int category) const
{
    if (typeID <= 0 && category < 0)
        return m_annotations.GetCount();
    int n = 0;
    for (int i = 0; i < m_annotations.GetCount(); ++i)
        n += Matches(m_annotations[i], typeID, category);
    return n;
}

PZAnnotation* PZAnnotationManager::GetAnnotation(int index) const
{
    return index >= 0 && index < m_annotations.GetCount() ? m_annotations[index] : nullptr;
}

int PZAnnotationManager::AddAnnotation(PZAnnotation* annotation)
{
    if (!annotation)
        return -1;
    if (annotation->GetID() < 0)
        annotation->SetID(GetFreeID());
    const int index = m_annotations.Add(annotation);
    if (index < 0)
    {
        // The list owns what it is given: an annotation it cannot hold is not leaked.
        delete annotation;
        return -1;
    }
    annotation->SetManager(this);
    NotifyChanged();
    return index;
}

bool PZAnnotationManager::RemoveAnnotation(int id)
{
    if (!m_annotations.RemoveByID(id))
        return false;
    NotifyChanged();
    return true;
}

void PZAnnotationManager::DeleteAnnotations(int typeID, int category)
{
    if (typeID > 0 || category >= 0)
    {
        for (int i = m_annotations.GetCount() - 1; i >= 0; --i)
            if (Matches(m_annotations[i], typeID, category))
                m_annotations.RemoveAt(i, 1, true);
    }
    else
        m_annotations.SetSize(0);
    NotifyChanged();
}

int PZAnnotationManager::FindIndexByID(int id, const PZIntArray* indices) const
{
    if (!indices)
        return m_annotations.FindByID(id);
    for (int k = 0; k < indices->GetCount(); ++k)
    {
        const PZAnnotation* annotation = GetAnnotation((*indices)[k]);
        if (annotation && annotation->HasID(id))
            return (*indices)[k];
    }
    return -1;
}

int PZAnnotationManager::GetFreeID() const { return m_annotations.GetFreeID(); }

void PZAnnotationManager::NotifyChanged()
{
    if (m_frameSet)
        m_frameSet->Touch();
}

void PZAnnotationManager::Draw(PZDrawContext* context, PZView* view, PZFrame* frame)
{
    if (GetNumAnnotations(-1, -1) == 0 || !context)
        return;
    const PZVector eye = context->GetEyePosition();
    const PZVector direction = context->GetViewDirection();
    // No kind culls yet, but the frustum is still offered so that one may.
    auto planes = std::unique_ptr<PZPartitionerPlanes>(new (std::nothrow) PZPartitionerPlanes);
    const bool culling = planes && context->SetupPartitioner(planes.get(), true);
    for (int i = 0; i < m_annotations.GetCount(); ++i)
    {
        PZAnnotation* annotation = m_annotations[i];
        if (!annotation || !annotation->IsVisible())
            continue;
        if (!culling || annotation->IsInView(eye, direction, planes.get(), view))
            annotation->Draw(context, view, frame);
    }
}

bool PZAnnotationManager::ApplyProperties(const PZPropertyGroupAPI& group)
{
    if (group.GetNumContexts() < 3)
        return false;
    const int id = group.GetContext(1);
    PZAnnotation* annotation = GetAnnotation(FindIndexByID(id));
    if (!annotation)
    {
        annotation = CreateAnnotation(group.GetContext(2));
        if (!annotation)
            return false;
        annotation->SetID(id);
        if (AddAnnotation(annotation) < 0)
            return false;
    }
    for (int i = 0; i < group.GetNumProperties(); ++i)
        annotation->ApplyProperty(group, i);
    NotifyChanged();
    return true;
}

bool PZAnnotationManager::GetProperties(PZPropertyGroupAPI& list, int frameSetID) const
{
    for (int i = 0; i < m_annotations.GetCount(); ++i)
    {
        const PZAnnotation* annotation = m_annotations[i];
        const int type = annotation ? annotation->GetTypeID() : 0;
        if (type != 1 && type != 2 && type != 3 && type != 5)
            return false;
        PZPropertyGroupAPI* group = new (std::nothrow) PZPropertyGroupAPI;
        if (!group)
            return false;
        group->AddRef();
        const bool ok = group->SetClassType(PZ_CT_ANNOTATION) && group->GetNumContexts() >= 3;
        if (ok)
        {
            group->SetContext(0, frameSetID);
            group->SetContext(1, annotation->GetID());
            group->SetContext(2, type);
        }
        const bool added = ok && annotation->GetProperties(*group) && list.AddGroup(group);
        group->Release();
        if (!added)
            return false;
    }
    return true;
}
