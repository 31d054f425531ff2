#include "postprocessor/model/HYDataFEMModel.h"

#include "API/core/PZOError.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMPart.h"

#include <algorithm>
#include <memory>
#include <new>

// ---------------------------------------------------------------- HYDataFEMModel

HYDataFEMModel::HYDataFEMModel() = default;

HYDataFEMModel::~HYDataFEMModel() { DeletePositions(); }

void HYDataFEMModel::DeletePositions()
{
    delete m_pointPositions;
    m_pointPositions = nullptr;
    delete m_pointElements;
    m_pointElements = nullptr;
}

bool HYDataFEMModel::AllocateResultTexts(int count, bool withPositions)
{
    m_resultTexts.Free();
    const int room = std::max(count, 0);
    if (room > 0 && !m_resultTexts.Alloc(room))
        return false;
    DeletePositions();
    if (!withPositions)
        return true;
    m_pointPositions = new (std::nothrow) PZVectorArray();
    m_pointElements = new (std::nothrow) PZIntArray();
    if (!m_pointPositions || !m_pointElements)
        return false;
    return room == 0 || (m_pointPositions->Alloc(room) && m_pointElements->Alloc(room));
}

PZStringArray& HYDataFEMModel::BeginLabelledResult(int kind, int count, bool withPositions, int identifier,
                                                   const PZString& title)
{
    SetLabelKind(kind);
    if (!AllocateResultTexts(count, withPositions))
        m_resultTexts.Free();
    SetResultIdentifier(identifier);
    SetResultTitle(title);
    return m_resultTexts;
}

int HYDataFEMModel::GetLabelItemCount(int kind) const
{
    const PZDataFEMGeometry* geometry = GetGeometry();
    const PZDataFEMPart* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    if (!part)
        return -1;
    const PZDataFEMElements* elements = part->GetElements();
    switch (kind)
    {
    case HY_LABEL_NODES:
        return part->GetNumNodes();
    case HY_LABEL_ELEMENTS:
        return elements ? elements->GetNumElements() : 0;
    case HY_LABEL_ELEMENT_NODES:
        return elements ? elements->GetNumConnects() : 0;
    default:
        return -1;
    }
}

bool HYDataFEMModel::GetResultPointInfo(int element, HYElementAxes& info) const
{
    info = HYElementAxes();
    // The results are found by identifier whatever their section; the first part holds the
    // model's elements.
    auto partResult = [&](int id) -> const PZDataPartElementResult* {
        for (int i = 0; i < GetNumElementResults(); ++i)
        {
            const PZDataElementResult* result = GetElementResult(i);
            if (result && result->m_id.first == id && result->GetNumParts() > 0)
                return result->GetPart(0);
        }
        return nullptr;
    };
    const int axisIDs[3] = {HY_UNROTATED_AXIS_X_ID, HY_UNROTATED_AXIS_Y_ID, HY_UNROTATED_AXIS_Z_ID};
    bool any = false;
    for (int k = 0; k < 3; ++k)
        if (const PZDataPartElementResult* part = partResult(axisIDs[k]))
            any |= (info.axes[k] = part->Get3DResult(element)) != nullptr;
    if (const PZDataPartElementResult* part = partResult(HY_ROTATION_ANGLE_ID))
        any |= (info.angles = part->Get1DResult(element)) != nullptr;
    return any;
}

// ---------------------------------------------------------------- HYDataFEMElements

HYDataFEMElements::HYDataFEMElements() { SetClassName("HYDataFEMElements"); }

HYDataFEMElements::~HYDataFEMElements() { DeleteFloatProperties(); }

void HYDataFEMElements::DeleteFloatProperties()
{
    for (PZFloatArray*& values : m_floatProperties)
    {
        delete values;
        values = nullptr;
    }
    m_floatPropertyCount = 0;
    m_floatElementCount = 0;
    m_floatSetCounts = false;
}

void HYDataFEMElements::Free()
{
    PZDataFEMElements::Free();
    DeleteFloatProperties();
}

bool HYDataFEMElements::Allocate(int numElements, int numConnects, bool withTypes, bool withUserIDs,
                                 bool withSourceIndices, int /*unused*/, int numUserProperties, bool setCounts)
{
    if (!PZDataFEMElements::Allocate(numElements, numConnects, withTypes, withUserIDs, withSourceIndices,
                                     numUserProperties, setCounts))
        return false;
    DeleteFloatProperties();
    if (numElements <= 0)
        return true;
    m_floatPropertyCount = std::clamp(numUserProperties, 0, 3);
    m_floatElementCount = numElements;
    m_floatSetCounts = setCounts;
    return true;
}

bool HYDataFEMElements::AllocateToFill(int numElements)
{
    if (numElements <= 0)
    {
        Free();
        return true;
    }
    // Room for one element only: the starts and user IDs are handed over whole, so arrays of
    // numElements made and filled here (8 bytes an element of fresh pages) would be thrown
    // away unread.
    if (!PZDataFEMElements::Allocate(1, 0, false, true, false, 0, false))
        return false;
    DeleteFloatProperties();
    // No element yet: the properties are made without room, so nothing is filled that the
    // caller's arrays replace.
    if (!SetNumUserProperties(3))
        return false;
    m_floatPropertyCount = 3;
    m_floatElementCount = numElements;
    m_floatSetCounts = true;
    return true;
}

PZFloatArray* HYDataFEMElements::GetUserPropertyFloats(int property) const
{
    if (property < 0 || property >= m_floatPropertyCount)
        return nullptr;
    PZFloatArray*& values = m_floatProperties[property];
    if (values)
        return values;
    std::unique_ptr<PZFloatArray> made(new (std::nothrow) PZFloatArray());
    if (!made || !made->Alloc(m_floatElementCount, -1, m_floatSetCounts))
        return PZ_ALLOC_ERROR(), nullptr;
    if (m_floatSetCounts)
        made->Fill(0.0f);
    values = made.release();
    return values;
}
