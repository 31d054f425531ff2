// The static result state's geometry of the open database: the library state with its record,
// and per first-level model its FEM model in that state (nodes, elements, part, geometry, the
// transformations to every model of the tree, shell thickness, element axes and the metadata
// records), the merged material numbering, and the element axes turned by the evaluation's
// rotation. Model selection builds the models a viewport shows; element values are read
// through them, so the user case store has a model built that no viewport has shown yet.
//
// It is handed the parts of the open database it reads (YarroDatabaseParts.h: the model tree,
// the reader, the display state for the active viewport's record, the model list the reader is
// given and the viewports' set scope) and the list of beam section names it extends, the
// manager's: one list for all models, so that a section met in several models has one position.
// The manager makes one and forwards its static-state members to it.
//
// Cost: nothing of its own beyond two references. A build reads one model's nodes and elements
// from the reader and hands the arrays to the library without copying the largest of them;
// element axes cost three vectors (and one angle) per element node only for elements whose
// values come with coordinate systems.
#pragma once

#include "postprocessor/database/YarroDatabaseParts.h"

class PZDataFEMElements;
class PZDataFEMModel;
class PZDataState;
class PZDatabaseMetaData;
class PZFloatArray;
class PZIntArray;
class PZNodes;
class PZProgress;
class PZStringArray;
struct PZYarroEvaluationSettings;
class PZYarroModel;
class PZYarroViewAttributes;

class YarroStaticGeometry
{
public:
    YarroStaticGeometry(const YarroDatabaseParts& database, PZStringArray& beamSectionNames);
    YarroStaticGeometry(const YarroStaticGeometry&) = delete;
    YarroStaticGeometry& operator=(const YarroStaticGeometry&) = delete;

    // The library state with the ID (0..2000006) in the first library database, made with its
    // record when missing; null without a database.
    static PZDataState* GetResultState(int stateId);

    // Builds the FEM models of the first-level models the state does not hold yet (nodes,
    // elements, part, geometry, transformations, thickness, axes, records), then merges the
    // materials. A model whose reader lists fail the checks is cleaned up; those built stay.
    // The record (may be null) decides whether beam expansions are read.
    bool BuildStaticStateModels(int viewModelId, const PZIntArray& firstLevelIds, const PZYarroViewAttributes* record,
                                PZProgress* progress);
    // The model's FEM model in the static state, built as its selection would build it (the
    // active viewport's record deciding on beam expansions) when no viewport has shown it yet;
    // false when it cannot be built.
    bool EnsureStaticStateModel(int modelId);
    // One transformation per model of the tree, from the first-level model to it, with one
    // record per ID in the metadata (may be null).
    bool BuildModelTransformations(int firstLevelId, PZDataFEMModel* femModel, PZDatabaseMetaData* metaData);
    // Turns the element axes of the view model's first-level models (those the viewport's sets
    // leave) by the settings' rotation, or back to the unrotated copies when it is off.
    bool ApplyElementAxisRotation(int viewport, int viewModelId, const PZYarroEvaluationSettings& settings);

private:
    PZNodes* BuildNodes(PZYarroModel* model);
    // thicknesses receives one value per connectivity entry (or none).
    PZDataFEMElements* BuildElements(PZYarroModel* model, PZFloatArray* thicknesses, bool readExpansions);
    bool BuildShellThickness(PZDataFEMModel* femModel, const PZFloatArray& values);
    bool BuildElementAxes(int firstLevelId, PZDataFEMModel* femModel);
    bool ComputeElementAxes(int firstLevelId, PZDataFEMModel* femModel);
    bool MergeMaterials(int viewModelId, const PZIntArray& firstLevelIds);

    const YarroDatabaseParts& m_database;
    PZStringArray& m_beamSectionNames;
};
