// The listing buffer of the postprocessor's FEM model that the result loaders set beside the
// library result they build: its mapping, its text buffer sized to the item count, its key and
// title (the title made as the result builders make theirs).
#pragma once

#include "API/core/PZOString.h"

class HYDataFEMModel;
class PZDataFEMModel;
class PZStringArray;

// The listing buffer of the postprocessor's FEM model: mapping, buffer sized to the count
// (emptied when that fails), key and title.
void SetNodalResultBuffer(HYDataFEMModel* model, int key, const PZString* name = nullptr,
                          const PZString* attributeText = nullptr, const PZString* componentText = nullptr);
void SetElementNodeResultBuffer(HYDataFEMModel* model, int key, const PZString* name = nullptr,
                                const PZString* attributeText = nullptr, const PZString* componentText = nullptr);
void SetElementResultBuffer(HYDataFEMModel* model, int key, const PZString* name = nullptr,
                            const PZString* attributeText = nullptr, const PZString* componentText = nullptr);

// The postprocessor's FEM model behind a library FEM model (null for any other), and the text
// list of its result buffer that the SCANINDEX readers fill.
HYDataFEMModel* GetPostprocessorFEMModel(PZDataFEMModel* model);
PZStringArray* GetResultBufferTexts(HYDataFEMModel* model);
// The result-point buffer: mapping 99, no texts yet (the reader sizes them), key and title.
void SetResultPointBuffer(HYDataFEMModel* model, int key, const PZString& title);
