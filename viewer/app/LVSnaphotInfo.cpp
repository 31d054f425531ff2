#include "app/LVSnaphotInfo.h"

#include "app/LVApplication.h"
#include "platform/PZQRGBImage.h"

#include "display/PZOFrameGenerator.h"
#include "display/PZOFrameSet.h"
#include "render/PZOViewBackground.h"
#include "view/PZOView.h"

namespace {

bool isZero(const PZVector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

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
    LVApplication* application = LVApplication::instance();
    if (!application || application->caseInfos().empty())
        return SetError(PZ_LOCATION, 1001, "No cases available.");

    const auto& cases = application->caseInfos();
    auto found = cases.begin();   // the lowest case ID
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
        if (!generator)
            return SetError(PZ_LOCATION, 1001, "Setting up case to display state ID %d failed.", stateID);
        if (!generator->SetStateID(stateID) || !generator->GenerateDisplayModel(nullptr))
            return SetErrorFrom(PZ_LOCATION, generator, generator->GetErrorCode(),
                                "Setting up case to display state ID %d failed.", stateID);
    }

    PZNavigationHandler* navigation = view->GetNavigationHandler();
    if (navigation && cameraValid())
        navigation->LookAt(camera.eye, camera.vrp, camera.vup);
    if (navigation && zoomFactor > 0.0f)
        navigation->SetZoomFactor(zoomFactor);

    if (!(textColor == backgroundColor))
    {
        PZViewSettings& settings = view->GetViewSettings();
        settings.GetBackground().SetType(PZBackground::SINGLE_COLOR, false);
        settings.GetBackground().SetAllColors(PZColorByte(backgroundColor.r, backgroundColor.g, backgroundColor.b));
        settings.GetDrawSettings().SetTextColor(textColor.r, textColor.g, textColor.b);
    }

    PZString error;
    if (!PZQSaveViewImage(outputFileName, PZString("jpg"), view, &imageSize, &error, false))
        return SetError(PZ_LOCATION, 1001, "Unable to render view to image: '%s'", ~error);
    return true;
}
