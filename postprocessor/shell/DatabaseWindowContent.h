// What the database window's controls show, worked out without any widget from the display
// state's lists: the rows of the models tree and of the sets list (order, images, columns), the
// state of the result case view's lists, sliders and labels, the (case, run, occurrence)
// candidates its clicks try in turn, and the rows of the result tree. The widgets only copy these
// into their controls, so the same answers hold in a test without a display.
//
// Cost: one row per model, set or tree node; the set rows follow GetSetDisplayOrder.
#pragma once

#include "API/core/PZOString.h"

#include <initializer_list>
#include <vector>

class ElementSetList;
class ModelList;
class ResultAttributeTree;
class ResultCaseList;

// Picture numbers of the database window's image list: the models and sets pictures, then the
// five result position pictures of the result tree.
enum : int
{
    kImageHierarchy = 0,
    kImagePadlock = 1,
    kImageKey = 2,
    kImageModel = 3,
    kImageNodeLink = 4,
    kImageCreatedSet = 5,
    kImageReadSet = 6,
    kImageResult = 7,
    kImageCheckMark = 8,
    kImageNodalRoot = 9,
    kImageElementRoot = 10,
    kImageResultPointRoot = 11,
    kImageSurfaceResultPointRoot = 12,
    kImageElementAverageRoot = 13,
    kImageCount = 14,
    kImageNone = -1,
};

// One row of a tree: depth 0 is a root item; each row follows its parent and the parent's
// earlier children (depth-first order).
struct DatabaseTreeRow
{
    int depth = 0;
    int data = -1;   // model ID, set ID or result key
    int image = kImageNone;
    PZString columns[3];
};

// The models tree: every model with its sub-models below it, image 0 for a model of kind 1
// (the top entry and models with sub-models), else 3; node and element counts with "%d".
void MakeModelTreeRows(const ModelList& models, std::vector<DatabaseTreeRow>& rows);

// The sets list: root rows in the display order; image 5 for a set made by the program, 6 for a
// set read from the database; "UNKNOWN" for an empty superelement name.
void MakeSetListRows(const ElementSetList& sets, std::vector<DatabaseTreeRow>& rows);

// The result tree: the roots present in the order nodal, element, element average, result point,
// surface result point (their position's name and picture), attributes below them with the
// result picture, components and the nodes below components without a picture.
void MakeResultTreeRows(const ResultAttributeTree& tree, std::vector<DatabaseTreeRow>& rows);

// One (case, run, occurrence) that a click of the result case view may select.
struct ResultCaseCandidate
{
    int caseIndex = 0;
    int run = 0;
    int occurrence = 0;
};

// True when the list holds that run, that case in it and that occurrence in the case.
bool CandidateExists(const ResultCaseList& list, const ResultCaseCandidate& candidate);
// The first of the candidates that exists; false when none does.
bool FirstExistingCandidate(const ResultCaseList& list, std::initializer_list<ResultCaseCandidate> candidates,
                            ResultCaseCandidate& found);
// The run, case and occurrence names of an existing candidate, as the command takes them.
bool CandidateNames(const ResultCaseList& list, const ResultCaseCandidate& candidate, PZString& runName,
                    PZString& caseName, PZString& occurrenceName);

// What the result case view's controls show for the active record's run, case and occurrence.
struct ResultCaseSlider
{
    PZString first;   // the label at the slider's start
    PZString count;   // the label at its end
    int minimum = 0;
    int maximum = 1;
    int position = 0;
};

struct ResultCaseControls
{
    std::vector<PZString> runs, cases, occurrences;
    int run = -1, caseIndex = -1, occurrence = -1;   // the lists' selections
    bool runEnabled = false, caseEnabled = false, occurrenceEnabled = false;
    ResultCaseSlider caseSlider, occurrenceSlider;
};

ResultCaseControls MakeResultCaseControls(const ResultCaseList& list, int run, int caseIndex, int occurrence);
