// The node and element labels of a display part and their texts: the part's share of the frame
// set's label limits, the label texts by type and the two label overlays. Static functions that
// take the part and use its public members only; the part's members of the same names hand their
// calls here.
#pragma once

class PZDrawContext;
class PZPart;
class PZString;
class PZViewSettings;

class PZPartLabeler
{
public:
    static bool GetLabelShare(const PZPart& part, int countKind, int& max, int& sortMax);
    static int GetNodeUserID(const PZPart& part, int node);
    static int GetElementUserID(const PZPart& part, int element);
    static void FormatNodeLabel(const PZPart& part, int node, int labelType, PZString& text);
    static void FormatElementLabel(const PZPart& part, int element, int face, int labelType, PZString& text);
    static void DrawNodeLabels(PZPart& part, PZDrawContext* context, bool referencedOnly, int labelType,
                               const PZViewSettings* settings);
    static void DrawElementLabels(PZPart& part, PZDrawContext* context, int labelType, const PZViewSettings* settings);
};
