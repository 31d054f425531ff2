// The postprocessor's own classes for what the database manager builds in the static result
// state and shows in views, as the library's base classes: the FEM model, the element block (three
// user properties) and the view case. Null when memory runs out.
#pragma once

class PZDataFEMElements;
class PZDataFEMModel;
class PZFrameSet;

PZDataFEMModel* CreateStaticStateFEMModel();
PZDataFEMElements* CreateStaticStateElements(int elementCount, int connectCount);
PZFrameSet* CreateViewCase();
