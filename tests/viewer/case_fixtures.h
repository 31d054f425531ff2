// Case files for the viewer's tests, made by our own writers: the grid model as a PZF with
// properties, and a PZFx of two cube cases over two databases.
#pragma once

#include "tools/pzf_grid_model.h"

#include "API/data/PZOElementTypes.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/files/PZOXml.h"
#include "API/pzf/PZOPZFPropertiesBlock.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxElementBlock.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"
#include "API/pzfx/PZOPZFxStateInfoBlock.h"

#include <string>
#include <utility>

// The grid model (2 x 2 x 2 hexahedra of the unit cube, a nodal scalar over two states) as a PZF
// file, with properties (view settings showing the title, the frame generator's FEM model) unless
// told otherwise.
inline bool WriteGrid(const std::string& path, bool properties)
{
    PZFGridOptions options;
    options.n = 2;
    options.states = 2;
    options.path = path;
    std::string error;
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(options.path.c_str());
    if (!writer.CreateOutputFile(true, false) || !pzfgrid_detail::WriteNodes(writer, options, &error) ||
        !pzfgrid_detail::WriteElements(writer, options, &error) || !pzfgrid_detail::WriteResults(writer, options, &error))
        return false;
    if (properties)
    {
        PZPropertyGroupAPI settings;
        if (!settings.SetClassType(PZ_CT_VIEW_SETTINGS))
            return false;
        for (int i = 0; i < settings.GetNumContexts(); ++i)
            settings.SetContext(i, -1);   // any view
        PZPropertyGroupAPI generator;
        if (!settings.SetBool(PZ_PB_VS_SHOW_TITLE, true) || !generator.SetClassType(PZ_CT_FRAME_GENERATOR_SETTINGS))
            return false;
        for (int i = 0; i < generator.GetNumContexts(); ++i)
            generator.SetContext(i, -1);
        PZFPropertiesBlock first(&writer, 1), second(&writer, 2);
        if (!generator.SetInt(PZ_PI_FG_FEM_MODEL_IDS, 1) || !first.WritePropertiesBlock(settings) ||
            !second.WritePropertiesBlock(generator))
            return false;
    }
    return writer.CloseOutputFile();
}

// One database of one unit-cube hexahedron lifted by dz, one state.
inline bool BuildCubeDatabase(PZFxDatabase& database, float dz)
{
    PZFxNodeBlock nodes(&database, 1);
    if (!nodes.Allocate(8, false))
        return false;
    for (int k = 0; k < 2; ++k)
        for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
            if (!nodes.AddNode(float(x), float(y), float(k) + dz, -1))
                return false;
    PZFxElementBlock elements(&database, 1);
    elements.SetNodeBlockID(1);
    auto* hexahedra = new PZFxElementGroup;
    hexahedra->elementType = PZFindElementTypeByName(PZString("Hexahedron"));
    hexahedra->elementCount = 1;
    for (int n = 0; n < 8; ++n)
        hexahedra->connects.AddGrow(n);
    PZFxGeometryBlock geometry(&database, 1);
    PZFxStateInfoBlock info(&database, 1);
    if (!nodes.WriteBlock() || !elements.AddElementGroup(hexahedra) || !elements.WriteBlock())
        return false;
    auto* state = new PZFxGeometryState;
    state->stateID = 1;
    state->geometryID = 1;
    state->parts.push_back(std::make_unique<PZFxGeometryPart>());
    state->parts.back()->blockID = 1;
    auto* definition = new PZFxStateDefinition;
    definition->ID = 1;
    definition->Name = PZString("Step 1");
    return geometry.AddState(state) && info.AddState(definition) && geometry.WriteBlock() && info.WriteBlock();
}

// Case 1 shows the cube of database 1, case 2 the cube of database 2 lifted by half its height.
inline bool WriteTwoCubes(const std::string& path)
{
    PZFxAccess access;
    if (!access.Open(PZString(path.c_str()), 2))
        return false;
    PZFxXmlDocument main(true);
    const PZDateTime date{2026, 3, 4, 5, 6, 7, 0};
    if (!main.CreateMainDocument(PZString("Yarro"), &date) || !access.WriteMainDocument(&main))
        return false;
    for (int id : {1, 2})
    {
        PZFxDatabase database(&access);
        if (!database.Create(PZString::FromFormat("Cube %d", id), id, PZString("cube.pzf")) ||
            !BuildCubeDatabase(database, id == 1 ? 0.0f : 0.5f) || !database.WriteTOC())
            return false;
        PZFxXmlDocument kase(true);
        PZXmlElement* root = kase.CreateRootElement("Case", id);
        const PZString folder = PZString::FromFormat("Case%03d", id);
        root->SetAttributeString("Name", PZString::FromFormat("cube %d", id));
        root->SetAttributeString("DatabaseID", PZString::FromFormat("%d", id));
        root->SetAttributeString("Folder", folder);
        root->SetAttributeString("Properties", PZString("Properties.xml"));
        // The case shows state 1 of FEM model 1.
        PZPropertyGroupAPI properties;
        PZPropertyGroupAPI* generator = properties.AddCreateGroup(1, PZ_CT_FRAME_GENERATOR_SETTINGS);
        if (!generator || !generator->SetClassType(PZ_CT_FRAME_GENERATOR_SETTINGS))
            return false;
        for (int i = 0; i < generator->GetNumContexts(); ++i)
            generator->SetContext(i, -1);
        PZIntArray one;
        one.AddGrow(1);
        if (!generator->SetIntArray(PZ_PI_FG_STATE_IDS, &one) || !generator->SetIntArray(PZ_PI_FG_FEM_MODEL_IDS, &one))
            return false;
        if (!access.WriteDataProperties(folder + "\\Properties.xml", &properties, false) ||
            !access.AddCase(&kase, false))
            return false;
    }
    return access.Close();
}
