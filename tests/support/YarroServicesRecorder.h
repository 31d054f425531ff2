// Application services for tests of the postprocessor: records every error line and message
// box instead of writing them to standard error, and answers with the FEM model and the
// database the test gives it. Installed for its lifetime.
#pragma once

#include "postprocessor/access/PZYarroApplicationServices.h"

#include <string>
#include <vector>

class YarroServicesRecorder : public PZYarroApplicationServices
{
public:
    YarroServicesRecorder() { m_previous = InstallApplicationServices(this); }
    ~YarroServicesRecorder() override { InstallApplicationServices(m_previous); }

    PZDatabase* GetFirstDatabase() override { return database; }
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        return (stateID == modelState && modelID == modelID_) ? model : nullptr;
    }
    void ShowErrorMessage(const PZString& text) override { errors.emplace_back(~text); }
    void ShowMessageBox(const PZString& text) override { boxes.emplace_back(~text); }

    // Answers GetDatabaseStateObject(state, id) with the model.
    void SetStateModel(int state, int id, PZDataFEMModel* fem)
    {
        modelState = state;
        modelID_ = id;
        model = fem;
    }

    PZDatabase* database = nullptr;   // the "first database" the services answer
    std::vector<std::string> errors;
    std::vector<std::string> boxes;

private:
    PZYarroApplicationServices* m_previous = nullptr;
    PZDataFEMModel* model = nullptr;
    int modelState = -1;
    int modelID_ = -1;
};
