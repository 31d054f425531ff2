// The postprocessor's own classes for what the database manager builds in the static result
// state and shows in views, as the library's base classes: the FEM model, the element block (three
// user properties) and the view case. Null when memory runs out.
#pragma once

class PZDataFEMElements;
class PZDataFEMModel;
class PZFrameSet;

PZDataFEMModel* CreateStaticStateFEMModel();
PZDataFEMElements* CreateStaticStateElements(int elementCount, int connectCount);
// The same block with room for elementCount elements in its starts, user IDs and three user
// properties but no count and none of their memory touched, and no type array: for a caller
// that hands over or writes every one of them (float properties still come with counts).
PZDataFEMElements* CreateStaticStateElementsToFill(int elementCount);
PZFrameSet* CreateViewCase();
