// The commands whose first word is model: which model the active viewport shows, whether and how
// much its parts are deformed, the undeformed wireframe, listing and saving the model's nodes and
// elements, the extra models' transformation and the unit conversion between file and display
// units. Each method runs in the command frame and returns 0 or 1.
#pragma once

#include "postprocessor/commands/CommandGroup.h"
#include "API/core/PZOString.h"

class ModelCommands : public CommandGroup
{
public:
    // The name as the dispatcher passes it (trimmed, upper-cased, quotes removed).
    int ModelSelect(const PZString& name);
    // Part numbers count from 1; 0 is the first part (as first) or the last (as last).
    int ModelDeformed(bool deformed, int first, int last);
    int ModelUndeformed(int first, int last);
    int ModelScaleDeformations(float factor, bool automatic);
    int ModelAddUndeformedWireframe(bool on);
    int ModelList(const PZString& kind);
    int ModelSave(const PZString& kind, const PZString& fileName);
    // 16 values row by row, the translation in the fourth row.
    int ModelExtraModelTransformation(const float values[16]);
    int ModelUnitConversion(bool on, const PZString& fileLength, const PZString& displayLength,
                            const PZString& fileForce, const PZString& displayForce);

private:
    int SetDeformed(int id, bool deformed, int first, int last);
};

// Installs the dispatcher branches of the model commands (called once by the dispatcher).
void RegisterModelCommandBranches();
