// Display record of one element or node set in a frame set: the set ID and the colour the set
// is drawn in (and shown with in the item-colour legend), with the 13 default set colours.
// Cost: a few bytes a record; one record per set of the database.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOObject.h"

class PZPropertyGroup;
class PZPropertyGroupAPI;

// Entry index modulo 13 of the default set colours; a negative index gives the first.
PZColorByte PZGetDefaultSetColor(int index);

class PZFrameSetSetAttributes : public PZObject
{
public:
    PZFrameSetSetAttributes();
    ~PZFrameSetSetAttributes() override = default;

    virtual void Copy(const PZFrameSetSetAttributes& other);
    // The default colour of the index; the set ID stays.
    virtual void SetDefaults(int colorIndex);
    void SetColorByIndex(int colorIndex) { SetDefaults(colorIndex); }

    int GetSetID() const { return m_setID; }
    void SetSetID(int setID) { m_setID = setID; }
    const PZColorByte& GetColor() const { return m_color; }
    void SetColor(const PZColorByte& color) { m_color = color; }
    // Red in the lowest byte, then green, then blue.
    void SetColor(int packed);

    // Every colour property of the group sets the colour: the last one wins.
    bool ApplyPropertyGroup(const PZPropertyGroup& group);
    // Class 113 with context (frame set ID, set ID) and the colour.
    bool GetPropertyGroup(PZPropertyGroupAPI& group, int frameSetID) const;

private:
    int m_setID = -1;
    PZColorByte m_color;
};
