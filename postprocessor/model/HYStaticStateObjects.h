// The postprocessor's own classes for what the database manager builds in the static result
// state and shows in views, as the library's base classes: the FEM model, the element block (three
// user properties) and the view case. Null when memory runs out.
#pragma once

class PZDataFEMElements;
class PZDataFEMModel;
class PZFrameSet;

PZDataFEMModel* CreateStaticStateFEMModel();
PZDataFEMElements* CreateStaticStateElements(int elementCount, int connectCount);
// The same block for a caller that hands over its starts, user IDs and properties 0 and 1 and
// writes property 2: the properties are made empty, no type array is made, and the element
// count is 0 until the starts are handed over (float properties still get one value per element).
PZDataFEMElements* CreateStaticStateElementsToFill(int elementCount);
PZFrameSet* CreateViewCase();
