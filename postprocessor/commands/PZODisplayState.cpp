#include "commands/PZODisplayState.h"

#include "access/YarroDatabaseManager.h"
#include "access/YarroModel.h"

#include <new>

PZYarroDisplayState::PZYarroDisplayState() = default;

PZYarroViewAttributes* PZYarroDisplayState::GetViewAttributes(int viewport)
{
    return viewport >= 1 && viewport <= 4 ? &m_records[viewport - 1] : nullptr;
}

int PZYarroDisplayState::GetViewportRecord(int position) const
{
    return position >= 0 && position < 4 ? m_viewportOrder[position] : -1;
}

bool PZYarroDisplayState::ApplyResultSelection(int)
{
    return true;
}

bool PZYarroDisplayState::ApplyViewSettings(int)
{
    return true;
}

bool PZYarroDisplayState::ApplyAllViewSettings()
{
    return true;
}

bool PZYarroDisplayState::FillModelList(const PZYarroDatabaseManager* manager)
{
    m_models.RemoveAll();
    if (!manager)
        return false;
    for (int i = 0; i < manager->GetModelCount(); ++i)
    {
        const PZYarroModel* model = manager->GetModelAt(i);
        if (!model)
            continue;
        if (i == 0)
            m_models.AddRoot(1, model->GetID(), model->GetName(), model->GetNodeCount(), model->GetElementCount());
        else
            m_models.AddChild(model->HasChildren() ? 1 : 0, model->GetParentId(), model->GetID(), model->GetName(),
                              model->GetNodeCount(), model->GetElementCount());
    }
    return true;
}

bool PZYarroDisplayState::FillElementSetList(const PZYarroDatabaseManager* manager)
{
    m_sets.RemoveAll();
    return manager != nullptr;
}

// --- what the database manager needs of its display state ---

PZYarroDisplayState* CreateYarroDisplayState()
{
    return new (std::nothrow) PZYarroDisplayState;
}

void PZYarroDisplayStateDeleter::operator()(PZYarroDisplayState* state) const
{
    delete state;
}

void NoteOpenedFiles(PZYarroDisplayState& state, int kind, int fileCount)
{
    if (kind == 0 || kind == 1)
        state.SetSingleFile(fileCount == 1);
    else if (kind == 2)
        state.SetSingleFile(false);
}

PZYarroViewAttributes* GetViewportRecord(PZYarroDisplayState& state, int viewport)
{
    return state.GetViewAttributes(viewport);
}

bool ReadsBeamExpansions(const PZYarroViewAttributes* record)
{
    return !record || record->loadElementExpansions;
}
