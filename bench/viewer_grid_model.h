// The anchors' grid model as the viewer shows it: the PZF grid (tools/pzf_grid_model.h) with a
// *PROPERTIES block, as the viewer shows no case without one and new part attributes start
// with fringes off: view settings with title and legend, the frame generator's model with the
// node scalar as fringe, and the grid's one part drawing fringe colours.
// Cost: as the grid writer, one block at a time.
#pragma once

#include "tools/pzf_grid_model.h"

#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/pzf/PZOPZFPropertiesBlock.h"

#include <string>

inline bool WriteViewerGridFile(const std::string& path, int side, std::string* error)
{
    // The file's FEM model, part and node scalar as the grid writer numbers them.
    constexpr int kModel = 1, kPart = 1, kStress = 1;
    PZFGridOptions options;
    options.n = side;
    options.path = path;
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(options.path.c_str());
    if (!writer.CreateOutputFile(true, false) || !pzfgrid_detail::WriteNodes(writer, options, error) ||
        !pzfgrid_detail::WriteElements(writer, options, error) || !pzfgrid_detail::WriteResults(writer, options, error))
        return false;
    PZPropertyGroupAPI settings, generator, part;
    if (!settings.SetClassType(PZ_CT_VIEW_SETTINGS) || !generator.SetClassType(PZ_CT_FRAME_GENERATOR_SETTINGS) ||
        !part.SetClassType(PZ_CT_PART_ATTRIBUTES) || part.GetNumContexts() < 4)
        return *error = "the property groups cannot be made", false;
    for (int i = 0; i < settings.GetNumContexts(); ++i)
        settings.SetContext(i, -1);
    for (int i = 0; i < generator.GetNumContexts(); ++i)
        generator.SetContext(i, -1);
    part.SetContext(0, -1);
    part.SetContext(1, 0);   // a part of the FEM model
    part.SetContext(2, kModel);
    part.SetContext(3, kPart);
    PZFPropertiesBlock first(&writer, 1), second(&writer, 2), third(&writer, 3);
    if (!settings.SetBool(PZ_PB_VS_SHOW_TITLE, true) || !settings.SetBool(PZ_PB_VS_SHOW_LEGEND, true) ||
        !generator.SetInt(PZ_PI_FG_FEM_MODEL_IDS, kModel) ||
        !generator.SetResultID(PZ_PR_FG_FRINGE_RESULT_ID, PZIntPair(kStress, -1)) ||
        !part.SetBool(PZ_PB_PA_DRAW_FRINGE_COLORS, true) || !first.WritePropertiesBlock(settings) ||
        !second.WritePropertiesBlock(generator) || !third.WritePropertiesBlock(part) || !writer.CloseOutputFile())
        return *error = "the properties were not written", false;
    return true;
}
