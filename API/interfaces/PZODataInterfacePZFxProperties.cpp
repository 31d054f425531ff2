// The display settings a PZFx case carries: its property document read into the caller's group,
// the images those settings name (part textures, navigation-cube faces, the view logo) loaded into
// the data manager's image manager, and the block references of precomputed cut surfaces turned
// into a face set and nodes. Only the direct sub-groups of the case group are converted.
//
// Entry names come from the file: they only name archive entries to read, and images are sized
// by the archive's image reader. The model the groups refer to is always this file's only one (1).
#include "API/interfaces/PZODataInterfacePZFx.h"

#include "API/view/PZOAPIInstance.h"
#include "API/data/PZODataImageManager.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPZFxProperties.h"
#include "API/files/PZOPath.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/files/PZOXml.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxIndexedFaceSetBlock.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"
#include "API/image/PZOImage.h"

#include <new>

namespace
{

// A new image held by the caller; null when it cannot be allocated.
PZRGBImage* NewImage()
{
    auto* image = new (std::nothrow) PZRGBImage;
    if (image)
        image->AddRef();
    return image;
}

} // namespace

PZDataImageManager* PZDataPZFxInterface::ImageManager() const
{
    PZTrovikAPIInstance* owner = GetOwner();
    PZDataManager* data = owner ? owner->GetDataManager() : nullptr;
    return data ? data->GetImageManager() : nullptr;
}

bool PZDataPZFxInterface::GetProperties(PZPropertyGroup& group)
{
    ClearError();
    PZFxCaseEntry entry;
    if (m_archive->GetNumCases() < 1)
        return SetErrorFrom(PZ_LOCATION, m_archive, PZString(""));
    if (!m_archive->GetCase(0, &entry))
        return SetErrorFrom(PZ_LOCATION, m_archive, PZString(""));
    // The document is read into API groups (they carry the context lists); a plain group from the
    // caller receives a copy of them.
    if (auto* api = dynamic_cast<PZPropertyGroupAPI*>(&group))
        return GetCaseProperties(*api, entry.ID);
    auto* read = new (std::nothrow) PZPropertyGroupAPI;
    if (!read)
        return SetError(PZ_LOCATION, 1002, PZString(""));
    read->AddRef();
    PZHeldReference<PZPropertyGroupAPI> held{read};
    if (!GetCaseProperties(*read, entry.ID))
        return false;
    return group.Copy(*read) || SetError(PZ_LOCATION, 1002, PZString(""));
}

bool PZDataPZFxInterface::GetCaseProperties(PZPropertyGroupAPI& group, int caseID)
{
    ClearError();
    const PZString location = PZ_LOCATION;
    PZFxCaseEntry entry;
    if (!m_archive->GetCaseByID(caseID, &entry))
        return SetErrorFrom(location, m_archive, PZString(""));
    PZXmlDocument caseDocument(false);
    if (!m_archive->ReadXmlFile(entry.XmlPath, &caseDocument))
        return SetErrorFrom(location, m_archive, "Cannot read Case.xml file for case ID %d.", caseID);
    const PZXmlElement* root = caseDocument.GetRootElement(PZString("Case"));
    if (!root)
        return SetError(location, 1251, "Invalid Case.xml file (case ID %d)", caseID);
    // A case that names no property document defines no properties: that, not a missing entry
    // of the case folder's own name, is what is wrong.
    const PZString propertiesName = root->GetAttributeString("Properties", PZString(""));
    if (propertiesName.IsBlank())
        return SetError(location, PZ_ERROR_PZFX_MISSING_DATA, "Case.xml names no properties document (case ID %d)",
                        caseID);
    const PZString propertiesPath = entry.Folder + PZString("\\") + propertiesName;
    PZXmlDocument propertiesDocument(false);
    if (!m_archive->ReadXmlFile(propertiesPath, &propertiesDocument))
        return SetErrorFrom(location, m_archive, "Cannot read Properties.xml file for case ID %d", caseID);
    // A document without groups leaves the group empty; the call goes on.
    PZPZFxProperties reader;
    reader.ParseXml(propertiesDocument, &group);

    if (!LoadTexturesIntoImageManager(group))
        return PushError(location, "Unable to load textures for case properties (case ID %d)", caseID);

    const PZXmlElement* logo = root->FirstChildElement("Logo");
    PZPropertyGroupAPI* viewSettings = nullptr;
    static const int kCubeImages[] = {PZ_PG_NC_POS_X_IMAGE, PZ_PG_NC_NEG_X_IMAGE, PZ_PG_NC_POS_Y_IMAGE,
                                      PZ_PG_NC_NEG_Y_IMAGE, PZ_PG_NC_POS_Z_IMAGE, PZ_PG_NC_NEG_Z_IMAGE};
    for (int g = 0; g < group.GetNumGroups(); ++g)
    {
        PZPropertyGroupAPI* sub = group.GetGroup(g);
        if (!sub)
            continue;
        switch (sub->GetClassType())
        {
        case PZ_CT_PART_ATTRIBUTES:
            if (sub->GetNumContexts() > 2)
                sub->SetContext(2, 1);
            break;
        case PZ_CT_FRAME_GENERATOR_SETTINGS:
            sub->RemoveProperties(PZ_PI_FG_FEM_MODEL_IDS);
            if (!sub->SetInt(PZ_PI_FG_FEM_MODEL_IDS, 1))
                return SetError(location, 1002, PZString(""));
            break;
        case PZ_CT_CUT_SURFACE:
            if (!MakeCutSurfaceObjects(*sub, caseID))
                return false;
            break;
        case PZ_CT_NAVIGATION_CUBE:
            for (int id : kCubeImages)
                if (!ImportRGBImageProperty(caseID, sub->FindProperty(id)))
                    return false;
            break;
        case PZ_CT_VIEW_SETTINGS:
            viewSettings = sub;
            break;
        default:
            break;
        }
    }
    return !logo || SetLogo(*logo, group, viewSettings, entry.XmlPath, location);
}

bool PZDataPZFxInterface::SetLogo(const PZXmlElement& logo, PZPropertyGroupAPI& group,
                                  PZPropertyGroupAPI* viewSettings, const PZString& caseEntry, const PZString& location)
{
    // A scale that is not finite would draw no logo or one beyond the window: refused by name.
    float scale[2] = {1.0f, 1.0f};
    for (int axis = 0; axis < 2; ++axis)
    {
        const char* name = axis == 0 ? "ScaleX" : "ScaleY";
        if (!logo.ReadAttributeFloat(name, 1.0f, scale[axis]))
            return SetError(location, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Logo %s '%s' in '%s' is not a finite number",
                            name, logo.Attribute(name), ~caseEntry);
    }
    if (!viewSettings)
    {
        viewSettings = new (std::nothrow) PZPropertyGroupAPI;
        if (!viewSettings)
            return SetError(location, 1002, PZString(""));
        viewSettings->AddRef();
        PZHeldReference<PZPropertyGroupAPI> held{viewSettings};
        if (!viewSettings->SetClassType(PZ_CT_VIEW_SETTINGS))
            return SetError(location, 1002, PZString(""));
        viewSettings->SetGroupID(group.GetNextFreeGroupID());
        if (!group.AddGroup(viewSettings))
            return SetError(location, 1002, PZString(""));
    }
    const PZString entryName = logo.GetAttributeString("ImageFilename", PZString(""));
    PZRGBImage* image = LoadNamedImage(m_archive->GetFileName() + PZString("|") + entryName, entryName, location);
    if (!image)
        return false;
    const bool set = viewSettings->SetBool(PZ_PB_VS_LO_LOGO_SHOW, true) &&
                     viewSettings->SetPointer(PZ_PG_VS_LO_LOGO_IMAGE, image) &&
                     viewSettings->SetInt(PZ_PI_VS_LO_LOGO_POSITION, logo.GetAttributeInt("Position", 2)) &&
                     viewSettings->SetFloat(PZ_PF_VS_LO_LOGO_XSCALE, scale[0]) &&
                     viewSettings->SetFloat(PZ_PF_VS_LO_LOGO_YSCALE, scale[1]) &&
                     viewSettings->SetInt(PZ_PI_VS_LO_LOGO_XOFFSET, logo.GetAttributeInt("OffsetX", 5)) &&
                     viewSettings->SetInt(PZ_PI_VS_LO_LOGO_YOFFSET, logo.GetAttributeInt("OffsetY", 5));
    return set || SetError(location, 1002, PZString(""));
}

PZRGBImage* PZDataPZFxInterface::LoadNamedImage(const PZString& imageName, const PZString& entryName,
                                               const PZString& location)
{
    PZDataImageManager* images = ImageManager();
    if (!images)
        return SetError(location, 1001, "No image manager to hold image '%s'", ~entryName), nullptr;
    if (PZRGBImage* present = images->GetImageByName(imageName))
        return present;
    PZRGBImage* image = NewImage();
    if (!image)
        return SetError(location, 1002, PZString("")), nullptr;
    PZHeldReference<PZRGBImage> held{image};
    if (!m_archive->ReadImage(entryName, image))
        return SetErrorFrom(location, m_archive, "Unable to read texture image"), nullptr;
    image->SetName(imageName);
    if (images->AddImage(image) < 0)
        return SetError(location, 1002, PZString("")), nullptr;
    return image;   // the image manager holds it now
}

bool PZDataPZFxInterface::ImportRGBImageProperty(int caseID, PZPropertyValue* property)
{
    if (!property)
        return true;
    const PZString location = PZ_LOCATION;
    const PZString entryName = property->GetType() == PZ_PT_STRING ? property->GetString() : PZString("");
    if (entryName.IsEmpty())
        return property->SetPointer(nullptr) || SetError(location, 1002, PZString(""));
    const PZString imageName = PZString::FromFormat("%d_%s", caseID, ~PZGetFileName(entryName, true));
    PZRGBImage* image = LoadNamedImage(imageName, entryName, location);
    if (!image)
        return false;
    return property->SetPointer(image) || SetError(location, 1002, PZString(""));
}

bool PZDataPZFxInterface::LoadTexturesIntoImageManager(PZPropertyGroup& group)
{
    const PZString location = PZ_LOCATION;
    PZDataImageManager* images = ImageManager();
    for (int g = 0; g < group.GetNumGroups(); ++g)
    {
        PZPropertyGroup* sub = group.GetGroup(g);
        PZPropertyValue* property = sub && sub->GetClassType() == PZ_CT_PART_ATTRIBUTES
                                        ? sub->FindProperty(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME)
                                        : nullptr;
        const PZString name = property ? property->GetAsString() : PZString("");
        if (name.IsEmpty())
            continue;
        if (!images)
            return SetError(location, 1001, "No image manager to hold texture '%s'", ~name);
        PZRGBImage* image = NewImage();
        if (!image)
            return SetError(location, 1002, PZString(""));
        PZHeldReference<PZRGBImage> held{image};
        if (!m_archive->ReadImage(name, image))
        {
            auto* api = dynamic_cast<PZPropertyGroupAPI*>(sub);
            const int partID = api && api->GetNumContexts() > 3 ? api->GetContext(3) : -1;
            return SetErrorFrom(location, m_archive, "Error reading texture '%s' for part ID %d", ~name, partID);
        }
        image->SetName(name);
        const PZRGBImage* present = images->GetImageByName(name);
        if (present && present->IsSameImage(*image))
            continue;   // the property keeps the name of the shared image
        if (present)
        {
            const PZString unique = images->MakeUniqueName(name);
            image->SetName(unique);
            if (!property->SetString(unique))
                return SetError(location, 1002, PZString(""));
        }
        if (images->AddImage(image) < 0)
            return SetError(location, 1002, PZString(""));
    }
    return true;
}

bool PZDataPZFxInterface::MakeCutSurfaceObjects(PZPropertyGroupAPI& group, int caseID)
{
    const PZString location = PZ_LOCATION;
    const int db = DatabaseID();
    const int surface = group.GetNumContexts() > 1 ? group.GetContext(1) : -1;
    // Both references must be Int values; anything else names no block (-1), as a missing one.
    auto blockID = [&](int id) {
        const PZPropertyValue* value = group.FindProperty(id);
        return value && value->GetType() == PZ_PT_INT ? value->GetInt() : -1;
    };
    const int facesID = blockID(PZ_PP_CU_PART_IFS_PTR);
    const int nodesID = blockID(PZ_PN_CU_NODES_PTR);
    auto* faces = facesID < 0 ? nullptr
                              : dynamic_cast<PZFxIndexedFaceSetBlock*>(
                                    m_database->GetBlockByID(PZFX_BLOCK_INDEXED_FACE_SET, facesID));
    if (!faces)
        return SetError(location, 1210, "Cannot find IFS block %d for cut surface %d. (case ID %d) (DB ID %d)", facesID,
                        surface, caseID, db);
    auto* nodeBlock =
        nodesID < 0 ? nullptr : dynamic_cast<PZFxNodeBlock*>(m_database->GetBlockByID(PZFX_BLOCK_NODES, nodesID));
    if (!nodeBlock)
        return SetError(location, 1210, "Cannot find nodes block %d for cut surface %d. (case ID %d) (DB ID %d)",
                        nodesID, surface, caseID, db);
    if (!faces->ReadBlock())
        return SetErrorFrom(location, faces, "(DB ID %d)", db);
    if (!nodeBlock->ReadBlock())
        return SetErrorFrom(location, nodeBlock, "(DB ID %d)", db);
    auto* nodes = new (std::nothrow) PZNodes;
    if (!nodes)
        return SetError(location, 1002, PZString(""));
    nodes->AddRef();
    PZHeldReference<PZNodes> heldNodes{nodes};
    if (!nodes->CopyCoordinates(*nodeBlock->GetNodes()))
        return SetError(location, 1002, PZString(""));
    PZPartIFS* surfaceFaces = MakeItemFaces(*faces, *nodeBlock,
                                            PZString::FromFormat("cut surface %d. (case ID %d)", surface, caseID));
    if (!surfaceFaces)
    {
        if (!faces->HasError())
            return false;   // MakeItemFaces recorded why the face set does not fit the nodes
        return SetErrorFrom(location, faces, "Error creating IFS for cut surface %d. (case ID %d) (DB ID %d)", surface,
                            caseID, db);
    }
    PZHeldReference<PZPartIFS> heldFaces{surfaceFaces};
    return (group.SetPointer(PZ_PP_CU_PART_IFS_PTR, surfaceFaces) && group.SetPointer(PZ_PN_CU_NODES_PTR, nodes)) ||
           SetError(location, 1002, PZString(""));
}

PZPartIFS* PZDataPZFxInterface::MakeItemFaces(PZFxIndexedFaceSetBlock& faces, PZFxNodeBlock& nodes,
                                             const PZString& owner)
{
    faces.ClearError();
    PZPartIFS* made = faces.GetIFS();
    if (!made)
        return nullptr;
    made->AddRef();
    PZHeldReference<PZPartIFS> held{made};
    // The face set may refer to node IDs; the item's own node block turns them into positions,
    // and every reference must then lie in that block (drawing indexes the nodes by them).
    const PZString location = PZ_LOCATION;
    const int numNodes = std::max(nodes.GetNumNodes(), 0);
    if (faces.GetMapToNodeIDs())
    {
        PZIntArray& connects = made->GetConnects();
        for (int k = 0; k < connects.GetCount(); ++k)
        {
            const int index = nodes.GetNodeIndex(connects[k]);
            if (index < 0)
                return SetError(location, 1200, "IFS block (block ID %d) of %s refers to node ID %d, not in node block "
                                "(block ID %d) (DB ID %d)", faces.GetID(), ~owner, connects[k], nodes.GetID(),
                                DatabaseID()),
                       nullptr;
            connects[k] = index;
        }
    }
    int bad = -1;
    PZString reason;
    if (!made->GetIFS()->CheckIndices(numNodes, nullptr, &bad, &reason))
        return SetError(location, 1200, "IFS block (block ID %d) of %s does not fit node block (block ID %d): polygon "
                        "%d: %s (DB ID %d)", faces.GetID(), ~owner, nodes.GetID(), bad + 1, ~reason, DatabaseID()),
               nullptr;
    made->AddRef();
    return made;   // the caller's reference
}
