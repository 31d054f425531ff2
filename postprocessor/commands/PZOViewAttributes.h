// The record of what the user chose for one viewport: the model shown, the selected result and
// result case, the evaluation settings, and the animation loaded into it. Result loading and the
// commands read and change it; the display state owns one per viewport.
// Cost: a few dozen bytes.
#pragma once

#include "access/YarroEvaluationSettings.h"

// The animation loaded into a viewport, for the information box.
struct PZYarroAnimationInfo
{
    int mode = 0;   // 0 none, 1 frequency domain, 2 over occurrences, 3 mode shape
    int count = 0;  // steps or occurrences
    float fromAngle = 0.0f;
    float toAngle = 0.0f;
};

class PZYarroViewAttributes
{
public:
    PZYarroEvaluationSettings evaluation;
    PZYarroAnimationInfo animationInfo;
    int setIndex = -1;
    int modelId = -1;       // model shown (-1 none)
    int resultKey = -1;     // packed key of the selected result (-1 none)
    int caseIndex = 0;      // in the display state's result-case list: case within its run,
    int runIndex = 0;       // run,
    int occurrenceIndex = 0;  // and occurrence within the case
    bool showResults = false;
    bool loadElementExpansions = true;   // read beam expansions with the geometry
    bool reloadOnSetChange = true;
    bool noFrequency = false;            // the shown complex case has no frequency
};
