// What the view settings and the overlays they embed need from the layers above render: the
// owning view (told to redraw, asked for its draw context), the texts of the information box
// read from the frame set shown, the axis and headlight drawing of the axis cross, and the
// model drawn into the drop shadow's texture. The view layer installs its answers with its
// other services (view/PZOViewLayerServices.cpp) as soon as a view or a view manager is made;
// until then the built-in answers stand: nobody to redraw, no draw context, no texts for the
// information box, no axes or headlight, nothing drawn into the shadow.
// Cost: one virtual call per question; the installed services are not owned.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOVector.h"

class PZDrawContext;
class PZFrame;
class PZFrameSet;
class PZInfoBox;
class PZView;

// What PZInfoBox::Update reads from the view and the frame set shown; each text is set only
// when its source exists.
struct PZInfoBoxSource
{
    bool hasViewTitle = false;
    PZString viewTitle;
    bool hasApplicationName = false;
    PZString applicationName;
    bool hasDatabase = false;
    PZString databaseName;
    PZStringArray modelLines;
    PZStringArray resultLabels;
    PZStringArray resultNames;
    PZStringArray resultInfos;
};

// The cylinder and cone of a solid axis, as factors of the axis length.
struct PZAxisArrowShape
{
    float shaftRadius = 0.0f;
    float headRadius = 0.0f;
    float headLength = 0.0f;
};

class PZViewSettingsServices
{
public:
    PZViewSettingsServices() = default;
    virtual ~PZViewSettingsServices() = default;
    PZViewSettingsServices(const PZViewSettingsServices&) = delete;
    PZViewSettingsServices& operator=(const PZViewSettingsServices&) = delete;

    // --- the owning view ---
    virtual void TouchView(PZView*) const {}
    virtual PZDrawContext* GetDrawContext(const PZView*) const { return nullptr; }

    // --- the information box's texts; the box gives the settings they are made with ---
    virtual void ReadInfoBoxSource(const PZInfoBox&, const PZView*, PZFrameSet*, int /*frameIndex*/,
                                   PZInfoBoxSource&) const
    {
    }

    // --- the axis cross ---
    virtual void DrawLineAxis(PZDrawContext&, const PZVector& /*origin*/, const PZVector& /*direction*/,
                              float /*length*/, float /*arrowSize*/, const PZColorByte& /*color*/,
                              const PZColorByte& /*textColor*/, const PZString& /*label*/, int /*ticks*/) const
    {
    }
    virtual void DrawSolidAxis(PZDrawContext&, const PZVector& /*origin*/, const PZVector& /*direction*/,
                               float /*length*/, const PZColorByte& /*color*/, const PZColorByte& /*textColor*/,
                               const PZString& /*label*/, const PZAxisArrowShape&) const
    {
    }
    // The light model and one headlight, as the axis cross is lit.
    virtual void ApplyHeadlight(PZDrawContext&) const {}

    // --- the drop shadow: one frame's parts as plain polygons, with its mirror copies ---
    virtual void DrawFrameForShadow(PZDrawContext&, const PZFrame&) const {}
};

// The services now answering: the installed ones, else the built-in ones.
const PZViewSettingsServices& PZGetViewSettingsServices();
// Installs services (null: back to the built-in ones); the caller keeps ownership. Returns the
// services installed before.
const PZViewSettingsServices* PZInstallViewSettingsServices(const PZViewSettingsServices* services);
