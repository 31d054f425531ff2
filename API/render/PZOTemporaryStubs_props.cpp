// Stand-ins for members that other areas build (view fields, view lighting, the display
// manager's plot manager), so this branch builds and its tests run. Removed at merge.
#include "display/PZOAnimation.h"
#include "drawing/PZOLightConfig.h"
#include "drawing/PZOPlot.h"
#include "render/PZODisplayManager.h"
#include "render/PZOView.h"

#include <map>
#include <memory>

namespace
{
struct StubViewFields
{
    PZString description;
    PZAnimationControl animation;
    PZLightConfigBase* light = nullptr;
    ~StubViewFields()
    {
        if (light)
            light->Release();
    }
};

StubViewFields& Fields(const PZView* view)
{
    static std::map<const PZView*, std::unique_ptr<StubViewFields>> fields;
    std::unique_ptr<StubViewFields>& slot = fields[view];
    if (!slot)
        slot = std::make_unique<StubViewFields>();
    slot->animation.SetView(const_cast<PZView*>(view));
    return *slot;
}
} // namespace

void PZView::SetDescription(const PZString& description) { Fields(this).description = description; }
void PZView::GetDescription(PZString& description) const { description = Fields(this).description; }
PZAnimationControl& PZView::GetAnimationControl() { return Fields(this).animation; }
const PZAnimationControl& PZView::GetAnimationControl() const { return Fields(this).animation; }
PZLightConfigBase* PZView::GetLightConfiguration() const { return Fields(this).light; }

void PZView::SetLightConfiguration(PZLightConfigBase* configuration)
{
    StubViewFields& fields = Fields(this);
    if (configuration)
        configuration->AddRef();
    if (fields.light)
        fields.light->Release();
    fields.light = configuration;
}

PZPlotManager* PZDisplayManager::GetPlotManager() const
{
    static std::map<const PZDisplayManager*, std::unique_ptr<PZPlotManager>> managers;
    std::unique_ptr<PZPlotManager>& slot = managers[this];
    if (!slot)
        slot = std::make_unique<PZPlotManager>();
    return slot.get();
}
