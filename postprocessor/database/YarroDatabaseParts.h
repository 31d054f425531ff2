// What an open results database is made of, as the database manager owns it, handed to the
// collaborators that work on it instead of the manager itself: the model tree, the reader and
// the MOD store, the display state of the viewports, the model list the readers fill and read,
// the key tables that name what is loaded into the library, the viewports' set scope and the
// length factor of principal vectors.
//
// The reader and the MOD store are replaced when a database is opened and when the MOD file is
// scanned, so the parts refer to the manager's own pointers and always give the current ones.
// Nothing here is owned: the manager owns every part and outlives the collaborators it hands
// them to.
//
// Cost: a handful of references; every access is one indirection.
#pragma once

#include "postprocessor/database/YarroModelTree.h"
#include "API/core/PZOString.h"

#include <memory>

class PZYarroDisplayState;
class PZYarroKeyTable;
class PZYarroModFile;
class PZYarroModelList;
class PZYarroReader;
class YarroViewportSets;

// The six key tables of the open database, in field order: the library identifiers of the
// scalar and vector results, displacements and case transformations per (key, viewport), the
// model of each view case, and the frame states of animations.
struct YarroKeyTables
{
    enum KeyTable : int
    {
        kScalarResults = 0,
        kVectorResults,
        kDisplacements,
        kViewCases,
        kFrameStates,
        kCaseTransformations,
        kKeyTableCount
    };

    PZYarroKeyTable& Get(KeyTable table) const { return *tables[table]; }

    std::unique_ptr<PZYarroKeyTable> tables[kKeyTableCount];
};

struct YarroDatabaseParts
{
    YarroModelTree& models;
    const std::unique_ptr<PZYarroReader>& reader;
    const std::unique_ptr<PZYarroModFile>& modFile;
    PZYarroDisplayState& displayState;
    // The list interface the readers are handed to find models and cases (the manager's).
    PZYarroModelList& modelList;
    const float& principalVectorLengthFactor;
    const YarroKeyTables& keyTables;
    YarroViewportSets& viewportSets;

    PZYarroReader* Reader() const { return reader.get(); }
    PZYarroModFile* ModFile() const { return modFile.get(); }
    // The reader's name for the generic attribute 15 when not blank, else the result-name table.
    PZString GetAttributeName(int attribute) const;
    PZString GetComponentName(int attribute, int component) const;
};
