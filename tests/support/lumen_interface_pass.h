// One pass of the viewer's PZF interface over a file: Open, the property groups (the file's own,
// else those made from its Lumen blocks) and the displacement infos. Shared by the damaged Lumen
// file test and the Lumen fuzz target: each operation ends true, or false with an error.
#pragma once

#include "viewer/lumen/PZAUInterfacePZFTrovik6.h"

#include "API/data/PZODataMetaData.h"
#include "API/files/PZOAPIProperties.h"

#include <string>

// False when an operation failed without leaving an error behind. A false from the property
// groups without an error is a file without any: allowed.
inline bool LumenInterfacePass(const std::string& path)
{
    PZAUInterfacePZFTrovik6 reader(nullptr);
    PZStringArray names;
    names.AddGrow(PZString(path.c_str()));
    if (!reader.Open(names, nullptr))
        return reader.HasError();
    PZPropertyGroupAPI root;
    reader.GetProperties(root);
    PZDataResultInfoINPArray infos;
    return reader.GetDisplacementInfo(infos) || reader.HasError();
}
