// The set scope of the four viewports: the elements (nodes) of a model that a viewport's current
// sets leave, asked of the viewport's frame generator and the library's set manager, and the
// scope code each viewport's last result load kept (0 none, 1 current set, 2 its complement),
// which the info box shows. The manager owns one and forwards its members of the same names;
// the result loader is handed it to restrict its reads.
//
// Memory: four ints. A list costs one pass over the sets' items and, for the complement, over the
// model's elements; the node list adds a sorted insert per element node.
#pragma once

#include "API/core/PZOArray.h"

class YarroViewportSets
{
public:
    // Set scope of viewports 1..4: 0 none, 1 current set, 2 its complement (others: none).
    void SetViewportSetScope(int viewport, int code);
    int GetViewportSetScope(int viewport) const;
    // The elements (nodes) of the model a viewport's sets leave: 0 no restriction, 1 the list
    // holds what the current sets show, 2 their complement.
    int GetViewportSetElements(int viewId, int modelId, PZIntArray* out) const;
    int GetViewportSetNodes(int viewId, int modelId, PZIntArray* out) const;

private:
    int m_setScope[4] = {0, 0, 0, 0};
};
