// The parts of an open results database (YarroDatabaseParts.h) made without the database
// manager, so that its collaborators (the model tree, the result loader, the user case store)
// can be built and tested on their own: the reader opened on a test double of the results
// access (support/user_case_access.h), the model tree filled from it with the cases, the MOD
// store of the database's folder, a display state, the key tables and the static result
// state's geometry (the library database it lies in made as opening a database makes it). The
// library instance and its view are the test's.
#pragma once

#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroModelList.h"
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/access/YarroLibraryIds.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/YarroDatabaseParts.h"
#include "postprocessor/database/YarroModelTree.h"
#include "postprocessor/database/YarroStaticGeometry.h"
#include "postprocessor/database/YarroViewportSets.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODatabase.h"
#include "API/view/PZOAPIInstance.h"
#include "tests/support/user_case_access.h"

#include <memory>
#include <string>

class DatabasePartsFixture : public PZYarroModelList
{
public:
    DatabasePartsFixture()
    {
        // Displacements and case transformations are keyed with an offset, as the manager's are.
        for (int t = 0; t < YarroKeyTables::kKeyTableCount; ++t)
            keyTables.tables[t] = std::make_unique<PZYarroKeyTable>(t == YarroKeyTables::kDisplacements ||
                                                                    t == YarroKeyTables::kCaseTransformations);
    }
    ~DatabasePartsFixture() override
    {
        modFile.reset();
        reader.reset();
        delete access;
    }

    // Opens `file` (its folder takes the MOD store) through the access double with the reader,
    // makes the library database and reads the models and their cases into the tree, as opening
    // a database does; then the MOD store, which brings back the cases an earlier store wrote.
    // False at the first step that fails.
    bool Open(const std::string& file)
    {
        name = file.c_str();
        PZDataManager* dataManager = PZAPIGetDataManager();
        auto* database = new PZDatabase;
        database->SetID(kYarroDatabaseId);
        database->SetDataManager(dataManager);
        if (!dataManager || dataManager->AddDatabase(database) < 0)
        {
            delete database;
            return false;
        }
        reader = std::make_unique<PZYarroReader>([this](int, int) -> PZYarroDBAccess* {
            PZYarroDBAccess* made = access;
            access = nullptr;
            return made;
        });
        PZStringArray files;
        files.AddGrow(name);
        if (!reader->Open(files, 0) || !reader->ReadHierarchy(*this) || !models.RebuildModelIndex())
            return false;
        models.RollUpCounts();
        if (!reader->ReadResultCases(*this))
            return false;
        modFile = std::make_unique<PZYarroModFile>();
        const int opened = modFile->Open(this);
        return opened == 1 || opened == -2;
    }

    // The FEM models of the first-level models under the model in the static result state, as
    // selecting the model in a viewport builds them.
    bool BuildStaticState(int modelId)
    {
        PZIntArray firstLevel;
        return models.GetFirstLevelModels(modelId, &firstLevel) &&
               staticGeometry.BuildStaticStateModels(modelId, firstLevel, nullptr, nullptr);
    }

    // --- the list the readers fill, over the tree ---
    int GetModelCount() const override { return models.GetModelCount(); }
    PZYarroModel* GetModelAt(int position) const override { return models.GetModelAt(position); }
    PZYarroModel* GetModel(int id) const override { return models.GetModel(id); }
    bool AddModel(PZYarroModel* model) override { return models.AddModel(model); }
    PZYarroResultCase* GetResultCase(int m, int caseId) const override { return models.GetResultCase(m, caseId); }
    const PZString& GetDatabaseName() const override { return name; }

    // Given to the reader at Open; tests set up the double before.
    UserCaseAccess* access = new UserCaseAccess;
    PZString name;
    YarroModelTree models;
    std::unique_ptr<PZYarroReader> reader;
    std::unique_ptr<PZYarroModFile> modFile;
    std::unique_ptr<PZYarroDisplayState, PZYarroDisplayStateDeleter> displayState{CreateYarroDisplayState(nullptr)};
    float principalVectorLengthFactor = 0.02f;
    YarroKeyTables keyTables;
    YarroViewportSets viewportSets;
    YarroDatabaseParts parts{models,    reader,      modFile, *displayState, *this, principalVectorLengthFactor,
                             keyTables, viewportSets};
    PZStringArray beamSectionNames;
    YarroStaticGeometry staticGeometry{parts, beamSectionNames};
};
