#include "postprocessor/model/HYStaticStateObjects.h"
#include "postprocessor/model/HYDataFEMModel.h"
#include "postprocessor/model/HYViewCase.h"

#include <new>

PZDataFEMModel* CreateStaticStateFEMModel()
{
    return new (std::nothrow) HYDataFEMModel;
}

PZDataFEMElements* CreateStaticStateElements(int elementCount, int connectCount)
{
    auto* elements = new (std::nothrow) HYDataFEMElements;
    if (elements && !elements->Allocate(elementCount, connectCount, true, true, false, 0, 3, true))
    {
        delete elements;
        return nullptr;
    }
    return elements;
}

PZDataFEMElements* CreateStaticStateElementsToFill(int elementCount)
{
    auto* elements = new (std::nothrow) HYDataFEMElements;
    if (elements && !elements->AllocateToFill(elementCount))
    {
        delete elements;
        return nullptr;
    }
    return elements;
}

PZFrameSet* CreateViewCase()
{
    return new (std::nothrow) HYViewCase;
}
