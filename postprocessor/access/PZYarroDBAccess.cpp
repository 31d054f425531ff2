#include "postprocessor/access/PZYarroDBAccess.h"

PZString PZYarroDBAccess::GetDateText() { return PZString("<unknown>"); }

int PZYarroDBAccess::GetNumSets(int) { return 0; }

PZYarroSet* PZYarroDBAccess::ReadSet(int, int, int) { return nullptr; }

bool PZYarroDBAccess::ReadMaterials(int, PZIDNameArray&) { return false; }

bool PZYarroDBAccess::ReadGeneralResults(int, int, int, PZYarroModelList*, PZYarroResultCase*, float,
                                         PZFloatArray&)
{
    return false;
}

bool PZYarroDBAccess::ReadDisplacements(PZYarroModelList* manager, PZYarroResultCase* resultCase, float scale,
                                        PZFloatArray& values, const PZMatrix4* transformation,
                                        const PZIntArray* nodeFilter)
{
    return ReadNodalResults(kAttributeDisplacement, manager, resultCase, scale, values, transformation, nodeFilter);
}

bool PZYarroDBAccess::ReadNodalResults(int, PZYarroModelList*, PZYarroResultCase*, float, PZFloatArray&,
                                       const PZMatrix4*, const PZIntArray*)
{
    return false;
}

bool PZYarroDBAccess::ReadElementResults(int, int, PZYarroModelList*, PZYarroResultCase*, const PZIntArray&,
                                         float, PZYarroElementValues&, bool, const PZIntArray*)
{
    return false;
}

bool PZYarroDBAccess::ReadElementRange(int, int, PZYarroModelList*, PZYarroResultCase*, const PZIntArray&, int, int,
                                       float, PZYarroElementValues&, bool)
{
    return false;
}

bool PZYarroDBAccess::ReadElementValues(int, int, PZYarroModelList*, PZYarroResultCase*, int, int, float,
                                        PZYarroCombinationValues&, bool)
{
    return false;
}

bool PZYarroDBAccess::ReadElementResult(int, int, PZYarroModelList*, PZYarroResultCase*, int, int, float,
                                        PZYarroElementValues&, bool)
{
    return false;
}

bool PZYarroDBAccess::ReadSurfaceLoads(int, int, PZYarroModelList*, PZYarroResultCase*, int, int, float,
                                       float*, int)
{
    return false;
}

PZString PZYarroDBAccess::GetAttributeName(int) { return PZString(""); }

PZString PZYarroDBAccess::GetComponentName(int, int) { return PZString(""); }

int PZYarroDBAccess::GetResultClass(int position, int, int)
{
    if (position == kPositionElements)
        return kResultClassPerElementNode;
    if (position == kPositionNodes)
        return kResultClassPerNode;
    return kResultClassNone;
}

bool PZYarroDBAccess::GetResultFlag(int, int, int) { return false; }
