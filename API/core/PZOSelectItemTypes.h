// Kinds of pickable item of the selection service, numbered as the selection records store them.
// The core needs the numbers for the validity rule of item keys (PZPartItemKey::IsValid); the
// selection classes of the rendering layer use the same numbers and names.
#pragma once

enum PZSelectItemType
{
    PZ_SELECT_ITEM_NONE = 0,
    PZ_SELECT_ITEM_NODE = 1,
    PZ_SELECT_ITEM_POLYGON = 2,
    PZ_SELECT_ITEM_POLYGON_EDGE = 3,
    PZ_SELECT_ITEM_ELEMENT = 4,
    PZ_SELECT_ITEM_ELEMENT_NODE = 5,
    PZ_SELECT_ITEM_ELEMENT_FACE = 6,
    PZ_SELECT_ITEM_ELEMENT_FACE_NODE = 7,
    PZ_SELECT_ITEM_ELEMENT_EDGE = 8,
    PZ_SELECT_ITEM_PART = 9,
    PZ_SELECT_ITEM_INTERSECTION = 10,
    PZ_SELECT_ITEM_3D_COORDINATE = 11,
    PZ_SELECT_ITEM_2D_COORDINATE = 12,
};

// The name of an item type ("None", "Node", ... "A 2D coordinate"); "Unknown" for any other number.
const char* PZSelectItemTypeName(int type);
