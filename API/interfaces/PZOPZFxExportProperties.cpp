// The case properties of the PZFx exporter: before the property groups of the frame set and
// the view are written as "Properties.xml", what means nothing inside the archive is rewritten:
// images become archive entries, automatic settings are frozen to what they show now, curve
// references become the IDs of the exported plot blocks, and groups a reader cannot use are
// dropped.
#include "API/interfaces/PZOPZFxExport.h"

#include "API/view/PZOAPIInstance.h"
#include "API/data/PZODataImageManager.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrameSet.h"
#include "API/core/PZONumeric.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOInfoHandler.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/files/PZOXml.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/image/PZOImage.h"
#include "API/view/PZOView.h"

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

namespace
{
constexpr int kLegendOfResults = 0;     // context entry 1 of a legend: the result legend
constexpr int kLegendNotExported = 2;   // levels of these legends never reach the archive

// The texture images of the data the frame set shows; the running instance's without one.
const PZDataImageManager* ImagesOf(const PZFrameSet* frameSet)
{
    const PZDataManager* data = frameSet ? frameSet->GetDataManager() : nullptr;
    return data ? data->GetImageManager() : PZAPIGetImageManager();
}

// The image manager's image that a part-attribute record textures its part with, found by ID:
// names need not be unique, and the entry of each image is written under its ID.
const PZRGBImage* HeldTexture(const PZFrameSetPartAttributes* attributes, const PZDataImageManager* images)
{
    const PZRGBImage* texture = attributes ? attributes->GetTextureImage() : nullptr;
    return texture && images ? images->GetImageByID(texture->GetID()) : nullptr;
}

// The frame set's own part-attribute record a part-attribute group was made from (owner kind
// 0; contexts: frame set, owner kind, FEM model, part); null for the records of items.
const PZFrameSetPartAttributes* PartAttributesOfGroup(const PZPropertyGroupAPI& group, const PZFrameSet* frameSet)
{
    if (!frameSet || group.GetNumContexts() < 4 || group.GetContext(1) != 0 || group.GetContext(3) < 0)
        return nullptr;
    return frameSet->FindPartAttributes(-1, group.GetContext(3), -1, group.GetContext(2));
}

// The position of value in the range, undefined for a range too narrow to divide by.
float Normalised(float value, const PZFloatRange& range)
{
    const float length = range.max - range.min;
    return length < 1e-30f ? FLT_MAX : (value - range.min) / length;
}

// A result legend level's range as positions in the legend's range.
bool NormaliseLegendLevel(PZPropertyGroupAPI& group, const PZFrameSet& frameSet, const PZIntPair& resultID)
{
    const PZColorLegend* legend = frameSet.GetColorLegend(0, resultID);
    if (!legend)
        return true;
    const float low = Normalised(group.GetFloat(PZ_PF_LL_RANGE_MIN, 0.0f), legend->GetRange());
    const float high = Normalised(group.GetFloat(PZ_PF_LL_RANGE_MAX, 0.0f), legend->GetRange());
    return group.SetFloat(PZ_PF_LL_RANGE_MIN, low) && group.SetFloat(PZ_PF_LL_RANGE_MAX, high) &&
           group.SetFloat(PZ_PF_LL_SIZE, high - low);
}

// Automatic scaling is frozen to the factor in use now; normalised vectors (unit largest length)
// carry that length in their scale and ranges instead. False without memory.
bool FreezeVectorScale(PZPropertyGroupAPI& group, const PZFrameSet* frameSet, const PZIntPair& resultID, bool normalise)
{
    const PZVectorSettings* drawing = frameSet ? frameSet->GetVectorSettings(resultID) : nullptr;
    PZMinMax lengths;
    const float largest = frameSet && frameSet->GetVectorResultRange(lengths, resultID) ? lengths.max : 0.0f;
    bool ok = true;
    if (group.GetBool(PZ_PB_VA_AUTO_SCALE, false))
    {
        ok = group.SetBool(PZ_PB_VA_AUTO_SCALE, false);
        if (drawing)
            ok = ok && group.SetFloat(PZ_PF_VA_VECTOR_SCALE_FACTOR,
                                      drawing->GetAutomaticScaleFactor() * (normalise ? largest : 1.0f));
    }
    else if (normalise && drawing)
        ok = group.SetFloat(PZ_PF_VA_VECTOR_SCALE_FACTOR, group.GetFloat(PZ_PF_VA_VECTOR_SCALE_FACTOR, 1.0f) * largest);
    if (normalise && !PZIsZero(largest))
        for (int id : {PZ_PF_VA_CLAMP_RANGE_MIN, PZ_PF_VA_CLAMP_RANGE_MAX, PZ_PF_VA_VISIBLE_RANGE_MIN,
                       PZ_PF_VA_VISIBLE_RANGE_MAX})
            if (group.FindProperty(id))
                ok = ok && group.SetFloat(id, group.GetFloat(id, 0.0f) / largest);
    return ok;
}
}   // namespace

bool PZFxExport::ExportRGBImageProperty(PZPropertyValue& property, const PZString& caseFolder, const char* fileName)
{
    auto* image = dynamic_cast<PZRGBImage*>(property.GetPointer());
    if (!image)
        return property.SetString(PZString("")) || SetAllocationError(PZ_LOCATION);
    const PZString entry = caseFolder + "\\Textures\\" + fileName;
    if (!m_archive->WriteImage(entry, image))
        return SetErrorFrom(PZ_LOCATION, m_archive, 1209, "Error writing the image to the PZFx file.");
    return property.SetString(entry) || SetAllocationError(PZ_LOCATION);
}

PZString PZFxExport::GetTextureEntryName(const PZRGBImage& image, const PZString& caseFolder) const
{
    // Names may be paths of either system: a slash would make folders inside the archive.
    std::string name = ~image.GetName();
    const size_t folder = name.find_last_of("\\/");
    if (folder != std::string::npos)
        name.erase(0, folder + 1);
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return caseFolder + PZString::FromFormat("\\Textures\\IMG_%d_%s%s", image.GetID(), name.c_str(),
                                             m_options.RawTextureImages ? ".raw" : ".jpg");
}

bool PZFxExport::ExportPartTextures(PZView* view, const PZString& caseFolder)
{
    if (!view)
        return true;
    // Each image once, in the order the frame sets and their part attributes use it.
    std::vector<const PZRGBImage*> used;
    for (int f = 0; f < view->GetNumFrameSets(); ++f)
    {
        const PZFrameSet* frameSet = view->GetFrameSet(f);
        const PZDataImageManager* images = ImagesOf(frameSet);
        for (int a = 0; frameSet && images && a < frameSet->GetNumPartAttributes(); ++a)
        {
            const PZRGBImage* held = HeldTexture(frameSet->GetPartAttributes(a), images);
            if (held && std::find(used.begin(), used.end(), held) == used.end())
                used.push_back(held);
        }
    }
    for (const PZRGBImage* image : used)
    {
        const PZString entry = GetTextureEntryName(*image, caseFolder);
        if (!m_archive->WriteImage(entry, const_cast<PZRGBImage*>(image)))
            return SetErrorFrom(PZ_LOCATION, m_archive, 1209, "Error writing texture: \"%s\" to the PZFx file.", ~entry);
    }
    return true;
}

bool PZFxExport::ModifyProperiesForExport(PZPropertyGroupAPI& collection, PZView* view, const PZFrameSet* frameSet,
                                          PZXmlElement* caseRoot, const PZString& caseFolder,
                                          const PZIntArray& /*apiGeometryIDs*/, const PZIntArray& /*pzfxGeometryIDs*/,
                                          int firstPlotBlockID)
{
    static const char* const kCubeFaces[6] = {"NavCube_PosX.jpg", "NavCube_NegX.jpg", "NavCube_PosY.jpg",
                                              "NavCube_NegY.jpg", "NavCube_PosZ.jpg", "NavCube_NegZ.jpg"};
    int plotBlockID = firstPlotBlockID;
    for (int g = 0; g < collection.GetNumGroups(); ++g)
    {
        PZPropertyGroupAPI* group = collection.GetGroup(g);
        if (!group)
            continue;
        const int contexts = group->GetNumContexts();
        auto context = [&](int index) { return index < contexts ? group->GetContext(index) : PZ_CONTEXT_UNSET; };
        bool ok = true;
        switch (group->GetClassType())
        {
        case PZ_CT_FRAME_GENERATOR_SETTINGS:
            group->RemoveProperties(PZ_PI_FG_FEM_MODEL_IDS);
            ok = group->SetInt(PZ_PI_FG_FEM_MODEL_IDS, 1);
            if (m_options.PolygonModel)
            {
                ok = ok && group->SetInt(PZ_PI_FG_SET_MODE, 0);
                group->RemoveProperties(PZ_PI_FG_VISIBLE_SET_IDS);
            }
            break;
        case PZ_CT_PART_ATTRIBUTES:
            // The texture is found through the group's record, before its FEM model context is
            // changed: the exported database holds one FEM model.
            ok = NameTextureEntry(*group, frameSet, caseFolder);
            if (contexts > 2)
                group->SetContext(2, 1);
            break;
        case PZ_CT_SCALAR_SETTINGS:
            if (m_options.PolygonModel)
                ok = group->SetBool(PZ_PB_SA_AUTO_FULL_RANGE, false);
            break;
        case PZ_CT_COLOR_LEGEND_SETTINGS:
            if (m_options.NormalizeResultValues && context(1) == kLegendOfResults)
                ok = group->SetFloat(PZ_PF_CL_RANGE_MIN, 0.0f) && group->SetFloat(PZ_PF_CL_RANGE_MAX, 1.0f);
            break;
        case PZ_CT_COLOR_LEGEND_LEVEL:
            if (m_options.NormalizeResultValues && context(1) == kLegendOfResults && frameSet)
                ok = NormaliseLegendLevel(*group, *frameSet, PZIntPair(context(2), context(3)));
            break;
        case PZ_CT_VECTOR_SETTINGS:
            ok = FreezeVectorScale(*group, frameSet, PZIntPair(context(1), context(2)), m_options.NormalizeResultValues);
            break;
        case PZ_CT_ANIMATION_CONTROL:
            if (view && view->GetAnimationControl()->GetNumAnimationSteps() > 1)
                ok = group->SetBool(PZ_PB_AC_ANIMATION_RUNNING, m_options.StartAnimation);
            break;
        case PZ_CT_VIEW_SETTINGS:
            if (!ExportViewLogo(*group, caseRoot, caseFolder))
                return false;
            break;
        case PZ_CT_NAVIGATION_CUBE:
            for (int face = 0; face < 6; ++face)
            {
                PZPropertyValue* property = group->FindProperty(PZ_PG_NC_POS_X_IMAGE + face);
                if (property && !ExportRGBImageProperty(*property, caseFolder, kCubeFaces[face]))
                    return false;
            }
            break;
        case PZ_CT_EMBEDDED_2D_PLOT_CURVE:
            if (m_options.Export2DPlots && plotBlockID >= 0)
            {
                ok = group->SetInt(PZ_PI_EC_2DPLOT_BLOCK_ID, plotBlockID) &&
                     group->SetInt(PZ_PI_EC_2DPLOT_VARIABLE_IDX_X, 0) && group->SetInt(PZ_PI_EC_2DPLOT_VARIABLE_IDX_Y, 1);
                ++plotBlockID;
            }
            break;
        default:
            break;
        }
        if (!ok)
            return SetAllocationError(PZ_LOCATION);
    }
    DropUnexportedGroups(collection);
    return true;
}

bool PZFxExport::NameTextureEntry(PZPropertyGroupAPI& group, const PZFrameSet* frameSet, const PZString& caseFolder)
{
    // A texture is named by the entry ExportPartTextures writes it to.
    PZPropertyValue* texture = group.FindProperty(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME);
    const PZDataImageManager* images = ImagesOf(frameSet);
    // The frame set's own records are written by their image's ID (ExportPartTextures); the
    // records of items only by name.
    const PZFrameSetPartAttributes* attributes = PartAttributesOfGroup(group, frameSet);
    const PZRGBImage* image = !texture || !images ? nullptr
                              : attributes        ? HeldTexture(attributes, images)
                                                  : images->GetImageByName(texture->GetAsString());
    if (image)
        return texture->SetString(GetTextureEntryName(*image, caseFolder));
    if (texture && !texture->GetAsString().IsEmpty())
    {
        // No entry is written for an image the manager does not hold; a name pointing
        // nowhere would make the reader refuse the whole case, so the part goes untextured.
        PZInfoHandler::Send(frameSet ? frameSet->GetInfoHandler() : PZAPIGetInfoHandler(), PZInfoHandler::kWarning,
                            PZString::FromFormat("PZFx export: texture image \"%s\" is not in the image manager; "
                                                 "the part is exported without texture.",
                                                 ~texture->GetAsString()));
        group.RemoveProperties(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME);
    }
    return true;
}

bool PZFxExport::ExportViewLogo(PZPropertyGroupAPI& group, PZXmlElement* caseRoot, const PZString& caseFolder)
{
    PZPropertyValue* image = group.FindProperty(PZ_PG_VS_LO_LOGO_IMAGE);
    auto* logo = image ? dynamic_cast<PZRGBImage*>(image->GetPointer()) : nullptr;
    if (group.GetBool(PZ_PB_VS_LO_LOGO_SHOW, false) && logo)
    {
        const PZString entry = caseFolder + "\\Logo.jpeg";
        if (!m_archive->WriteImage(entry, logo))
            return SetErrorFrom(PZ_LOCATION, m_archive, 1209, "Error writing the view logo to the PZFx file.");
        PZXmlElement* element = caseRoot ? caseRoot->AddElement("Logo") : nullptr;
        if (caseRoot && !element)
            return SetAllocationError(PZ_LOCATION);
        if (element)
        {
            element->SetText("");
            element->SetAttributeString("ImageFilename", entry);
            element->SetAttributeInt("Position", group.GetInt(PZ_PI_VS_LO_LOGO_POSITION, 0));
            element->SetAttributeString("ScaleX", PZFloatToText(group.GetFloat(PZ_PF_VS_LO_LOGO_XSCALE, 1.0f)));
            element->SetAttributeString("ScaleY", PZFloatToText(group.GetFloat(PZ_PF_VS_LO_LOGO_YSCALE, 1.0f)));
            element->SetAttributeInt("OffsetX", group.GetInt(PZ_PI_VS_LO_LOGO_XOFFSET, 0));
            element->SetAttributeInt("OffsetY", group.GetInt(PZ_PI_VS_LO_LOGO_YOFFSET, 0));
        }
    }
    // The logo travels only as the "Logo" element.
    for (int id = PZ_PB_VS_LO_LOGO_SHOW; id <= PZ_PI_VS_LO_LOGO_YOFFSET; ++id)
        group.RemoveProperties(id);
    return true;
}

void PZFxExport::DropUnexportedGroups(PZPropertyGroupAPI& collection) const
{
    for (int g = collection.GetNumGroups() - 1; g >= 0; --g)
    {
        const PZPropertyGroupAPI* group = collection.GetGroup(g);
        if (!group)
            continue;
        const int type = group->GetClassType();
        const bool plot = type == PZ_CT_EMBEDDED_2D_PLOT || type == PZ_CT_EMBEDDED_2D_PLOT_CURVE;
        const bool hiddenLevel = type == PZ_CT_COLOR_LEGEND_LEVEL && group->GetNumContexts() > 1 &&
                                 group->GetContext(1) == kLegendNotExported;
        if ((plot && !m_options.Export2DPlots) || hiddenLevel)
            collection.RemoveGroup(g);
    }
}
