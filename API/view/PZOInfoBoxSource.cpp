// The texts of a view's information box, read from the view, the library instance and the frame
// set shown: view title, application name, database, model names and the results with their
// ranges in the current frame's state.
#include "API/view/PZOViewLayerServices.h"

#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/render/PZOInfoBox.h"
#include "API/render/PZOViewSettingsServices.h"
#include "API/view/PZOView.h"

#include <vector>

namespace
{
// The result line of one result: its label, "[id] " when IDs are shown, the record's name or
// "???", and its minimum and maximum over the state's models when the state gives them.
struct ResultLine
{
    const char* label;
    PZIntPair id;
    const PZDataResultInfoINPArray* infos;
    int kind;   // 0 scalar, 1 vector, 2 displacement
};

const PZDataResultInfo* FindResultInfo(const PZDataResultInfoINPArray& infos, int id)
{
    for (int i = 0; i < infos.GetCount(); ++i)
        if (infos[i] && infos[i]->GetID() == id)
            return infos[i];
    return nullptr;
}
}  // namespace

void PZReadInfoBoxSource(const PZInfoBox& box, const PZView* view, PZFrameSet* frameSet, int frameIndex,
                         PZInfoBoxSource& source)
{
    source.hasViewTitle = view != nullptr;
    if (view)
        view->GetTitle(source.viewTitle);
    // The view does not know its view manager yet: the frame set's display manager (or the
    // registered library instance's) stands in for it.
    PZString format("%g");
    const PZDisplayManager* display = frameSet ? frameSet->GetDisplayManager() : nullptr;
    if (!display && PZAPIGetInstance())
        display = PZAPIGetInstance()->GetDisplayManager();
    source.hasApplicationName = display && display->GetAPIInstance();
    if (source.hasApplicationName)
        display->GetAPIInstance()->GetApplicationName(source.applicationName);
    if (display && display->GetViewManager())
        format = display->GetViewManager()->GetNumberFormat();
    PZDatabase* database = frameSet && frameSet->GetNumFrames() > 0 ? frameSet->GetDatabase() : nullptr;
    if (!database)
        return;
    source.hasDatabase = true;
    source.databaseName = database->GetName();
    const PZDatabaseMetaData* meta = database->GetMetaData();

    PZDataState* state = nullptr;
    if (frameIndex >= 0 && frameIndex < frameSet->GetNumFrames() && frameSet->GetFrame(frameIndex))
        state = frameSet->GetFrame(frameIndex)->GetDataState();
    for (int i = 0; state && i < state->GetNumFEMModels(); ++i)
    {
        const PZDataFEMModel* model = state->GetFEMModel(i);
        if (!model)
            continue;
        PZString text = box.GetShowIDs() ? PZString::FromFormat("[%d] ", model->GetID()) : PZString("");
        if (const PZDataFEMModelInfo* info = meta ? meta->m_apFEMModelInfo.GetByID(model->GetID()) : nullptr)
            text += info->m_sName;
        if (!text.IsBlank())
            source.modelLines.AddGrow(text);
    }

    const PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    if (!generator)
        return;
    std::vector<ResultLine> results;
    const PZDataResultInfoINPArray* scalars = meta ? &meta->m_apScalarInfo : nullptr;
    if (generator->GetFringeResultID().first >= 0)
        results.push_back({"Frin:", generator->GetFringeResultID(), scalars, 0});
    if (generator->GetContourResultID().first >= 0)
        results.push_back({"Cont:", generator->GetContourResultID(), scalars, 0});
    const PZIntPairArray& vectors = generator->GetVectorResultIDs();
    for (int i = 0; i < vectors.GetCount(); ++i)
        results.push_back({"Vec:", vectors.Get(i), meta ? &meta->m_apVectorInfo : nullptr, 1});
    if (generator->GetDisplacementResultID() >= 0)
        results.push_back({"Disp:", PZIntPair(generator->GetDisplacementResultID(), -1),
                           meta ? &meta->m_apDisplacementInfo : nullptr, 2});
    for (const ResultLine& r : results)
    {
        source.resultLabels.AddGrow(r.label);
        PZString name = box.GetShowIDs() ? PZString::FromFormat("[%d] ", r.id.first) : PZString("");
        const PZDataResultInfo* info = r.infos ? FindResultInfo(*r.infos, r.id.first) : nullptr;
        name += info ? info->GetName() : PZString("???");
        source.resultNames.AddGrow(name);
        PZString text("");
        PZFloatRange range;
        const bool known = state && info &&
                           (r.kind == 0   ? state->GetScalarRange(-1, r.id, range, info->m_resultMapping)
                            : r.kind == 1 ? state->GetVectorRange(-1, r.id, range)
                                          : state->GetDisplacementRange(-1, r.id.first, range));
        if (known)
        {
            const PZString minText = PZString::FromFormat(~format, double(range.min));
            const PZString maxText = PZString::FromFormat(~format, double(range.max));
            text = PZString::FromFormat("min: %s  max: %s", ~minText, ~maxText);
        }
        source.resultInfos.AddGrow(text);
    }
}
