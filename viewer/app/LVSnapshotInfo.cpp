#include "viewer/app/LVSnapshotInfo.h"

#include "viewer/app/LVApplication.h"
#include "viewer/platform/PZQRGBImage.h"

#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/render/PZOViewBackground.h"
#include "API/files/PZOPath.h"
#include "API/view/PZOView.h"

#include <vector>

namespace
{

bool isZero(const PZVector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

LVSnapshotInfo::LVSnapshotInfo() = default;

bool LVSnapshotInfo::cameraValid() const
{
    const PZVector direction(camera.vrp.x - camera.eye.x, camera.vrp.y - camera.eye.y, camera.vrp.z - camera.eye.z);
    return camera.vrp != camera.eye && !isZero(camera.vup) && !isZero(direction) &&
           !isZero(direction.Cross(camera.vup));
}

bool LVSnapshotInfo::Export(PZQAPIViewWidget* widget, const CaseAssignment& assignCase)
{
    // A blank name would be saved as the hidden file ".jpg".
    if (outputFileName.IsBlank())
        return SetError(PZ_LOCATION, 1001, "No image file name given for the snapshot.");
    LVApplication* application = LVApplication::instance();
    if (!application || application->caseInfos().empty())
        return SetError(PZ_LOCATION, 1001, "No cases available.");

    const auto& cases = application->caseInfos();
    auto found = cases.begin();  // the lowest case ID
    if (caseID >= 0)
    {
        found = cases.find(caseID);
        if (found == cases.end())
            return SetError(PZ_LOCATION, 1001, "No case with ID %d available.", caseID);
    }

    PZView* view = widget && assignCase ? assignCase(widget, found->second.caseID, found->second.databaseID) : nullptr;
    if (!view)
        return SetError(PZ_LOCATION, 1001, "No view to show case ID %d in.", found->second.caseID);

    if (stateID >= 0)
    {
        PZFrameSet* frameSet = view->GetCurrentFrameSet();
        PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
        // The states as the case lists them ("1: Time 1 s" is the first); the file's own state
        // IDs count from 0 in some files and from 1 in others.
        const PZDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
        const PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
        std::vector<int> stateIDs;
        for (int i = 0; metaData && i < metaData->m_apStateInfo.GetCount(); ++i)
            if (const PZDataStateInfo* state = metaData->m_apStateInfo[i]; state && !state->m_bGroup)
                stateIDs.push_back(state->GetID());
        const int number = stateID + 1;
        if (size_t(stateID) >= stateIDs.size())
            return SetError(PZ_LOCATION, 1001, "No state %d available: the case has %d %s.", number,
                            int(stateIDs.size()), stateIDs.size() == 1 ? "state" : "states");
        if (!generator)
            return SetError(PZ_LOCATION, 1001, "Setting up case to display state %d failed.", number);
        if (!generator->SetStateID(stateIDs[size_t(stateID)]) || !generator->GenerateDisplayModel(nullptr))
            return SetErrorFrom(PZ_LOCATION, generator, generator->GetErrorCode(),
                                "Setting up case to display state %d failed.", number);
    }

    PZNavigationHandler* navigation = view->GetNavigationHandler();
    if (navigation && cameraValid())
        navigation->LookAt(camera.eye, camera.vrp, camera.vup);
    if (navigation && zoomFactor > 0.0f)
        navigation->SetZoomFactor(zoomFactor);
    // The clip distances were fitted to the file's camera: from an eye point farther off the
    // model would lie beyond them and the picture show none of it.
    if (navigation && cameraValid())
        view->FitClipPlanesToScene();

    if (!(textColor == backgroundColor))
    {
        PZViewSettings& settings = view->GetViewSettings();
        settings.GetBackground().SetType(PZBackground::SINGLE_COLOR, false);
        settings.GetBackground().SetAllColors(PZColorByte(backgroundColor.r, backgroundColor.g, backgroundColor.b));
        settings.GetDrawSettings().SetTextColor(textColor.r, textColor.g, textColor.b);
    }

    // The file name's extension chooses the format (out.png is a PNG file); a name without one
    // gets JPEG's.
    const PZString extension = PZGetFileExtension(outputFileName);
    const PZString format = extension.IsEmpty() ? PZString("jpg") : PZString("");
    if (!extension.IsEmpty() && PZQGetImageFormats(true).Find(extension.Mid(1).ToUpper()) < 0)
        return SetError(PZ_LOCATION, 1001, "Unable to render view to image: '%s' is no image type this program writes.",
                        ~extension);
    PZString error;
    if (!PZQSaveViewImage(outputFileName, format, view, &imageSize, &error, false))
        return SetError(PZ_LOCATION, 1001, "Unable to render view to image: '%s'", ~error);
    return true;
}
