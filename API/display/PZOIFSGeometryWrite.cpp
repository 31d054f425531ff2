// Writing a face set as a small PZF file through the file format's own blocks.
#include "API/display/PZOIFSGeometryWrite.h"

#include "API/data/PZOIFSGeometry.h"

#include "API/core/PZOError.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"

#include <new>

bool PZWriteIFSAsPZF(const PZIFS& ifs, PZTrovikAPIInstance* instance, const PZString& fileName,
                     const PZVectorArray& nodes, bool binary)
{
    PZFParser parser(instance, PZString(""));
    parser.SetOutputFileName(fileName);
    // The parser writes a temporary file beside the target and renames it only on a clean close;
    // an output file not closed is removed with the parser.
    if (!parser.CreateOutputFile(binary, false))
        return false;
    PZFNodeBlock nodeBlock(&parser, 1);
    if (!nodeBlock.SetNodes(nodes, nullptr))
        return false;
    PZFIndexedFaceSetBlock faceBlock(&parser, 1);
    faceBlock.SetNodeBlockID(1);
    // A uniform face set keeps no offsets: the block needs them listed.
    PZIntArray offsets;
    if (!offsets.Resize(ifs.GetNumPolygons(), -1, true))
        return PZAllocError(PZString("PZWriteIFSAsPZF()"), __FILE_NAME__, __LINE__);
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
        offsets[i] = ifs.GetPolygonOffset(i);
    faceBlock.SetConnectivity(ifs.GetConnects());
    faceBlock.SetPolygonOffsets(offsets);
    PZFTrovikGeometryBlock geometryBlock(&parser, 1);
    auto* step = new (std::nothrow) PZFGeometryStep;
    if (!step)
        return PZAllocError(PZString("PZWriteIFSAsPZF()"), __FILE_NAME__, __LINE__);
    step->stepNumber = 1;
    step->geometryID = 1;
    if (!step->ifsBlockIDs.AddGrow(1))
    {
        delete step;
        return PZAllocError(PZString("PZWriteIFSAsPZF()"), __FILE_NAME__, __LINE__);
    }
    if (!geometryBlock.AddStep(step) || !nodeBlock.WriteBlock() || !faceBlock.WriteBlock() ||
        !geometryBlock.WriteBlock())
        return false;
    return parser.CloseOutputFile();
}
