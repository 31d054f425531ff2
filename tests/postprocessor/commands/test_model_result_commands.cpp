// The model and result commands run line by line on the headless link over a small database
// (a top model with the first-level models BEAM PART and DECK; runs 1 and 12 with cases LC1 and
// LC10): the call each line makes, its journal line and its message. The link stands in for the
// listing windows. Also the result-name lookups on their own. (The selection lines run on real
// files in test_database_selection.cpp.)
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/access/UnitConversion.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/ResultNames.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOSelection.h"
#include "API/display/PZOAnnotation.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOPart.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOLabel.h"
#include "tests/support/display_nodes.h"
#include "tests/support/CommandSessionFixture.h"
#include "tests/support/CommandTable.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The listing windows as the link reaches them.
class ViewsLink : public YarroHeadlessLink
{
public:
    bool ShowModelListing(const PZString& kind) override
    {
        Record(std::string("ShowModelListing ") + ~kind);
        return true;
    }
    bool ShowTabulatedResultCase(int modelId, int caseId) override
    {
        Record("ShowTabulatedResultCase " + std::to_string(modelId) + " " + std::to_string(caseId));
        return true;
    }
    bool ShowResultListing(bool coordinates, bool components, bool resultCases) override
    {
        Record(std::string("ShowResultListing ") + (coordinates ? "1" : "0") + (components ? "1" : "0") +
               (resultCases ? "1" : "0"));
        return true;
    }
};

struct CaseRecord
{
    int model, run, caseNumber, id;
    const char* label;
};

class ModelResultCommands : public CommandSessionFixture<ViewsLink>
{
protected:
    void SetUpScene() override
    {
        frameSet = new PZFrameSet;
        frameSet->SetID(1);
        frameSet->SetNumFrames(1);
        ASSERT_TRUE(frameSet->SetNumPartAttributes(2));
        ASSERT_GE(view->AddFrameSet(frameSet), 0);

        const char* names[] = {"TOP", "Beam Part", "DECK"};
        for (int id : {1, 2, 3})
        {
            auto* model = new PZYarroModel();
            model->SetID(id);
            model->SetParentId(id == 1 ? 0 : 1);
            model->SetLevel(id == 1 ? 2 : 1);
            model->SetStoredName(names[id - 1]);
            ASSERT_TRUE(manager->AddModel(model));
        }
        ASSERT_TRUE(manager->RebuildModelIndex());
        AddCases({{2, 1, 10, 2, "LC10"}, {2, 1, 1, 1, "LC1"}, {2, 12, 1, 3, "LC10"}});
        state = &manager->GetDisplayState();
        record = state->GetActiveRecord();
        ASSERT_NE(record, nullptr);
        record->ResizePartArrays(6);
        record->ResetPartDefaults();
    }

    void AddCases(const std::vector<CaseRecord>& cases)
    {
        for (const CaseRecord& c : cases)
        {
            auto* resultCase = new PZYarroResultCase();
            resultCase->SetID(c.id);
            resultCase->SetRunNumber(c.run);
            resultCase->SetCaseNumber(c.caseNumber);
            resultCase->SetLabel(c.label);
            manager->GetModel(c.model)->AddResultCase(resultCase);
        }
        ASSERT_TRUE(manager->GetDisplayState().GetResultCaseList().Fill(manager.get(), 1));
    }

    using Outcome = CommandOutcome;

    PZFrameSet* frameSet = nullptr;
    PZYarroDisplayState* state = nullptr;
    PZYarroViewAttributes* record = nullptr;
};

}  // namespace

TEST_F(ModelResultCommands, ModelLines)
{
    RunTable({
        {"model deformed", 0, "model deformed ", "Deformed model"},
        {"model deformed 2 5", 0, "model deformed 2 5", nullptr},
        {"model undeformed", 0, "model undeformed ", "Undeformed model"},
        {"model deformed 5 2", 0, "model deformed 5 2", nullptr},
        {"model scaledeformations 0.1 auto", 0, "model scaledeformations 0.1 auto",
         "Autoscaled deformations to 0.1 of max model extent"},
        {"model scaledeformations 5", 0, "model scaledeformations 5", "Deformation scaling factor set to 5"},
        {"model addundeformedwireframe no", 0, "model addundeformedwireframe on",
         "Display of undeformed wireframe switched on"},
        {"model addundeformedwireframe off", 0, "model addundeformedwireframe off", nullptr},
        {"model list nodes", 0, "model list nodes", "Model data listed"},
        {"model save ELEMENTS", 1, "", "model save: Error saving model data"},
    });
    // Parts 2 to 5 deformed (the range swapped), the others not.
    for (int part = 0; part < 6; ++part)
    {
        EXPECT_EQ(record->GetDeformed(part), part >= 1 && part <= 4) << part;
    }
    EXPECT_FALSE(record->automaticDeformationScale);
    EXPECT_EQ(record->deformationScale, 5.0f);
    EXPECT_FLOAT_EQ(record->automaticScaleFraction, 0.1f);
}

TEST_F(ModelResultCommands, UnitConversion)
{
    UnitConversion* units = GetUnitSettings();
    RunTable({
        {"model unitconversion on mm m kN N", 0, "model unitconversion on mm m kN N", "Unit conversion activated"},
    });
    EXPECT_TRUE(units->IsEnabled());
    EXPECT_FLOAT_EQ(units->GetLengthFactor(), 0.001f);
    EXPECT_FLOAT_EQ(units->GetForcePair().GetFactor(), 1000.0f);
    // A pair of mixed kinds stays as it was; the force pair is taken.
    RunTable({
        {"model unitconversion on cm N MN N", 0, "model unitconversion on cm N MN N", nullptr},
        {"model unitconversion off", 0, "model unitconversion off", "Unit conversion turned off"},
    });
    EXPECT_FALSE(units->IsEnabled());
    RunTable({{"model unitconversion on", 0, "model unitconversion on    ", nullptr}});
    EXPECT_TRUE(units->IsEnabled());
    EXPECT_FLOAT_EQ(units->GetLengthFactor(), 0.001f);
    EXPECT_FLOAT_EQ(units->GetForcePair().GetFactor(), 1e6f);
    units->SetEnabled(false);
}

TEST_F(ModelResultCommands, ExtraModelTransformationReadBack)
{
    const char* line = "model extramodeltransformation 1 0 0 0 0 0.1 0 0 0 0 3.3333333 0 1e-7 -2.5 123456.79 1";
    RunTable({{"model extramodeltransformation 1 0 0 0 0 1 0 0 0 0 1 0 5 6", 1, "",
               "model extramodeltransformation: parameter 15 missing: expected a number. Usage: model "
               "extramodeltransformation <t11> ... <t44>"}});
    const Outcome outcome = Run(line);
    ASSERT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.message, "Extra model transformation updated");
    EXPECT_EQ(outcome.journal, "model extramodeltransformation  \\\n\t1 0 0 0 \\\n\t0 0.1 0 0 \\\n"
                               "\t0 0 3.3333333 0 \\\n\t1e-07 -2.5 123456.79 1");
    const PZMatrix4 written = manager->GetExtraModelTransformation();
    session.StopJournal();
    manager->SetExtraModelTransformation(PZMatrix4(0.0f));
    ASSERT_EQ(session.RunCommandFile(journal.c_str(), 1), 0);
    EXPECT_EQ(std::memcmp(manager->GetExtraModelTransformation().m, written.m, sizeof written.m), 0);
}

TEST_F(ModelResultCommands, FlagsAndValues)
{
    RunTable({
        {"result resultpoints 3-5 1 4", 0, "result resultpoints 1 3-5", "Showing resultpoint labels for 4 resultpoints."},
    });
    for (int part = 0; part < 2; ++part)
    {
        const PZIntArray* points = frameSet->GetPartAttributes(part)->m_resultPoints.resultPoints;
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(std::vector<int>(points->GetData(), points->GetData() + points->GetCount()),
                  (std::vector<int>{0, 2, 3, 4}));
    }
    RunTable({
        {"result peaks", 0, "result peaks ", "Display of peaks turned on."},
        {"result peaks off", 0, "result peaks off", "Display of peaks turned off."},
        {"result values", 0, "result values ", "Display of values turned on."},
        {"result contours on 3 5", 0, "result contours on 3 5", "Display of contours turned on."},
        {"result contours", 0, "result contours on", nullptr},
        {"result vectors off", 0, "result vectors off", "Display of vectors turned off."},
        {"result resultpoints", 0, "result resultpoints all", "Showing resultpoint labels for all resultpoints."},
        {"result resultpoints all", 0, "result resultpoints all", nullptr},
        {"result maxcoorddev -200", 0, "result maxcoorddev 180", "Max angular deviation set to 180 degrees."},
        {"result maxthicknessdev -12.5", 0, "result maxthicknessdev 12.5",
         "Max thickness deviation set to 12.5 percent."},
        {"result scanstepangle 0", 0, "result scanstepangle 0.1", "Step angle for scanning set to 0.1 degrees."},
        {"result showresultinlabel yes", 0, "result showresultinlabel off",
         "Showing results in picking labels turned off"},
        {"result showresultinlabel on", 0, "result showresultinlabel on", nullptr},
        {"result pstressvectors p2 off", 0, "result pstressvectors P2 off", "Vectors for P-STRESS P2 turned off."},
        {"result pstressvectors off", 1, "", ""},
        {"result selectnode deck 15", 1, "", "result selectnode: Not in node selecting mode"},
        {"result selectnode hull 15", 1, "",
         "result selectnode: No first-level superelement with name \"hull\" was found."},
        {"result startlabelnodes", 0, "result startlabelnodes ", "Started selecting node result labels."},
        // A name with blanks in double quotes is one word, as the journal writes it.
        {"result selectnode \"beam part\"", 1, "",
         "result selectnode: parameter 2 missing: expected a whole number. Usage: result selectnode <model name> <node>"},
        {"result selectnode beam part", 1, "",
         "result selectnode: parameter 2 \"part\": expected a whole number. Usage: result selectnode <model name> <node>"},
        {"result selectelement deck x", 1, "",
         "result selectelement: parameter 2 \"x\": expected a whole number. Usage: result selectelement <model name> <element>"},
        {"result rotangle 1.5707963", 0, "result rotangle 1.5707963",
         "Rotating element axis around the surface normal 89.999993 degrees"},
        {"result rotangle", 1, "",
         "result rotangle: parameter 1 missing: expected a number. Usage: result rotangle <radians>"},
        {"result rotsetxaxis 1 2", 1, "",
         "result rotsetxaxis: parameters 1 to 3 \"1 2\": expected three numbers (x y z). Usage: result rotsetxaxis <x> <y> <z>"},
        {"result rotsetxaxis 1 0.5 0", 0, "result rotsetxaxis 1 0.5 0 0", "New element x-axis set to <1 0.5 0>"},
        {"result rotsetyaxis 0 0 1 1", 0, "result rotsetyaxis 0 0 1 1", "New element y-axis set to <0 0 1>"},
        {"result rotclear", 0, "result rotclear ", "Removed any user-defined element axis"},
        {"result clearlabels", 0, "result clearlabels ", "Cleared all node/element result labels."},
        {"result reload", 0, "result reload ", "Result reloaded."},
        {"result info", 1, "", "result info: No current model"},
        {"result list coords resultcases", 0, "result list coords resultcases", "Result data listed"},
        // Without a result there is nothing to list: said so, not blamed on the file.
        {"result save out.txt", 1, "",
         "result save: No result is shown in the active viewport: there is nothing to list"},
    });
    record->resultKey = PackResultKey(1, 2, 10, 60);
    RunTable({
        {"result save out.txt", 1, "",
         "result save: MISC SCANINDEX is not listed: select a result of the scan to list its values"},
    });
    record->resultKey = -1;
    EXPECT_TRUE(record->showPeaks == false && record->showValues);
    for (int part = 0; part < 6; ++part)
    {
        EXPECT_TRUE(record->GetContours(part)) << part;
        EXPECT_FALSE(record->GetVectors(part)) << part;
    }
    EXPECT_TRUE(record->labels.principalP1 && !record->labels.principalP2 && record->labels.principalP3);
    EXPECT_FLOAT_EQ(record->evaluation.scanStep, 0.1f * 3.1415927f / 180.0f);
    EXPECT_FALSE(record->evaluation.rotationActive);
    EXPECT_EQ(frameSet->GetSelectionManager()->GetItemType(), 0);
    EXPECT_EQ(frameSet->GetPartAttributes(1)->m_resultPoints.resultPoints, nullptr);
}

TEST_F(ModelResultCommands, Lookups)
{
    EXPECT_EQ(FindPositionIndex(" surFACE result "), 1);
    EXPECT_EQ(FindPositionIndex("element av"), 4);
    EXPECT_EQ(FindPositionIndex("corner"), -1);
    EXPECT_EQ(FindAttributeIndex(manager.get(), "disp"), 7);
    EXPECT_EQ(FindComponentIndex(manager.get(), "x", 99), -1);
    // The first position holding ELEMENT is Elements, which has no attribute "nothing": -1, no
    // later position tried.
    EXPECT_EQ(FindResultKey(manager.get(), "element", "nothing", "x"), -1);
    record->runIndex = record->caseIndex = record->occurrenceIndex = 0;
    const int key = FindResultKey(manager.get(), "nodes", "disp", "x");
    ASSERT_NE(key, -1);
    PZString position("unchanged"), attribute("unchanged"), component("unchanged");
    EXPECT_FALSE(GetResultNames(manager.get(), -1, position, attribute, component));
    EXPECT_STREQ(~position, "unchanged");
    EXPECT_STREQ(~component, "unchanged");
    ASSERT_TRUE(GetResultNames(manager.get(), key, position, attribute, component));
    EXPECT_STREQ(~(position + "|" + attribute + "|" + component), "Nodes|DISPLACEMENT|X");
    const int caseId = FindResultCaseId(manager.get(), "lc1", "1", "1");
    EXPECT_EQ(caseId, 1);
    PZString caseName, runName;
    ASSERT_TRUE(GetResultCaseNames(manager.get(), 3, &caseName, &runName, nullptr));
    EXPECT_STREQ(~(runName + "/" + caseName), "12/LC10");
    EXPECT_FALSE(GetResultCaseNames(manager.get(), 77, &caseName, nullptr, nullptr));
}

TEST(PickLabels, Texts)
{
    const PZString names[3] = {"X", "Y", "Z"};
    const float values[3] = {1.5f, 3e38f, -0.000123456789f};
    const float unavailable[3] = {3e38f, 3e38f, 3e38f};
    PickLabelValues label;
    label.number = 15;
    EXPECT_STREQ(~FormatPickLabel(label), "15");   // no result shown: the number alone
    label.resultShown = true;
    label.attributeName = "DISPLACEMENT";
    label.componentNames = names;
    label.values = values;
    label.componentCount = 3;
    label.significantDigits = 4;
    EXPECT_STREQ(~FormatPickLabel(label), "DISPLACEMENT (Node 15):\nX: 1.5\nZ: -0.0001235");
    label.averageFailed = true;
    EXPECT_STREQ(~FormatPickLabel(label), "DISPLACEMENT (Node 15):\nNode average not possible");
    label.node = false;   // elements are never averaged
    label.values = unavailable;
    EXPECT_STREQ(~FormatPickLabel(label), "DISPLACEMENT (Elt 15):\nN/A");
}

namespace {

// A picked node or element of part 0 of the fixture's frame (geometry 7, FEM model 2).
PZSelectItem* PickedItem(bool node, int index, int id)
{
    auto* item = new PZSelectItem;
    item->m_geometryID = 7;
    item->m_femModelID = 2;
    item->m_part = PZIndexID(0, 1);
    (node ? item->m_node : item->m_element) = PZIndexID(index, id);
    return item;
}

}  // namespace

// The selection walk on the view: label texts and positions queued on a recording draw context,
// and the notes of an export with their anchor keys.
TEST_F(ModelResultCommands, PickLabelsOnView)
{
    PZRecordingDrawSeam seam;
    PZDrawSeam* previousSeam = PZSetDrawSeam(&seam);
    if (!frameSet->GetFrame(0))
    {
        frameSet->SetFrame(0, frameSet->CreateFrame());
    }
    PZFrame* frame = frameSet->GetFrame(0);
    ASSERT_NE(frame, nullptr);
    frame->SetStateID(2000006);
    auto* part = new PZPart;
    frame->SetNumParts(1);
    frame->SetPart(0, part);
    // A Quad_8 whose mid-side nodes lie off the plane: only its corners make the label position.
    PZDisplayNodes* nodes = MakeDisplayNodes({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                              {1, 0, 9}, {2, 1, 9}, {1, 2, 9}, {0, 1, 9}});
    part->SetDisplayNodes(nodes);
    nodes->Release();
    auto* elements = new PZDataFEMElements;
    const int quad8[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    PZElement element;
    element.Set(5, quad8, 8);
    ASSERT_TRUE(elements->AddElement(element));
    auto* data = new PZDataFEMPart;
    data->SetElements(elements);
    part->SetDataPart(data);

    PZSelectionManager* selection = frameSet->GetSelectionManager();
    ASSERT_NE(selection, nullptr);
    PZAnnotationManager& notes = *frameSet->GetAnnotationManager();
    const PZLabelDrawer& queued = *view->GetDrawContext()->GetLabelDrawer();

    EXPECT_FALSE(DrawPickLabels(manager.get(), view, 0, true, false, nullptr));     // no pick mode
    EXPECT_FALSE(DrawPickLabels(manager.get(), nullptr, 1, true, false, nullptr));
    EXPECT_TRUE(DrawPickLabels(manager.get(), view, 1, true, false, nullptr));      // nothing selected
    EXPECT_EQ(queued.GetNumLabels(), 0);

    // No result shown: the node's number alone, anchored to the node by model, state and index.
    ASSERT_TRUE(selection->AddItem(PickedItem(true, 1, 102)));
    record->resultKey = -1;
    ASSERT_TRUE(DrawPickLabels(manager.get(), view, 1, true, true, &notes));
    ASSERT_EQ(queued.GetNumLabels(), 1);
    EXPECT_STREQ(~queued.GetLabel(0).GetText(), "102");
    const PZVector lift = view->GetDrawContext()->GetEyeOffsetVector(view->GetViewSettings().GetDrawSettings().GetVecAndLabelLiftFactor());
    EXPECT_NEAR(queued.GetLabel(0).GetPosition().x, 2.0f + lift.x, 1e-5f);
    ASSERT_EQ(notes.GetNumAnnotations(), 1);
    const auto* note = static_cast<const PZAnnotationNote*>(notes.GetAnnotation(0));
    EXPECT_STREQ(~note->GetName(), "Note");
    EXPECT_TRUE(note->IsVisible());
    EXPECT_STREQ(~note->GetNoteText(), "102");
    EXPECT_EQ(note->GetAnchor().GetType(), 1);
    const PZPartItemKey& nodeKey = note->GetAnchor().GetPartItem();
    EXPECT_EQ(nodeKey.itemIndex, 1);
    EXPECT_EQ(nodeKey.frameID, 2);              // the FEM model
    EXPECT_EQ(nodeKey.frameIndex, 2000006);     // the state
    EXPECT_EQ(nodeKey.partIndex, 7);

    // A shown nodal result without a value there: "N/A" after the one-line label.
    const int atNodes = FindPositionIndex("nodes");
    const int attribute = FindAttributeIndex(manager.get(), "DISPLACEMENT");
    record->resultKey = PackResultKey(1, atNodes, attribute, FindComponentIndex(manager.get(), "X", attribute));
    record->resultValuesInPickLabels = true;
    view->GetDrawContext()->RemoveAllLabels();
    ASSERT_TRUE(DrawPickLabels(manager.get(), view, 1, true, false, nullptr));
    ASSERT_EQ(queued.GetNumLabels(), 1);
    EXPECT_STREQ(~queued.GetLabel(0).GetText(), "DISPLACEMENT (Node 102):\nN/A");

    // A nodal stress (averaged from element values) the part does not hold at nodes and that
    // cannot be averaged there: no "N/A" after the reason.
    const int stress = FindAttributeIndex(manager.get(), "STRESS");
    ASSERT_TRUE(IsAveragedNodalAttribute(atNodes, stress));
    record->resultKey = PackResultKey(1, atNodes, stress, GetFirstComponentOfAttribute(stress));
    view->GetDrawContext()->RemoveAllLabels();
    ASSERT_TRUE(DrawPickLabels(manager.get(), view, 1, true, false, nullptr));
    ASSERT_EQ(queued.GetNumLabels(), 1);
    EXPECT_STREQ(~queued.GetLabel(0).GetText(),
                 ~(manager->GetAttributeName(stress) + " (Node 102):\nNode average not possible"));

    // An element without any available value: "N/A" after the one-line label, at the mean of
    // its corner nodes; the export note anchors to the element. Nodes get no label in element mode.
    ASSERT_TRUE(selection->AddItem(PickedItem(false, 0, 55)));
    view->GetDrawContext()->RemoveAllLabels();
    ASSERT_TRUE(DrawPickLabels(manager.get(), view, 4, true, true, &notes));
    ASSERT_EQ(queued.GetNumLabels(), 1);
    EXPECT_STREQ(~queued.GetLabel(0).GetText(), ~(manager->GetAttributeName(stress) + " (Elt 55):\nN/A"));
    const PZVector at = queued.GetLabel(0).GetPosition();
    EXPECT_NEAR(at.x, 1.0f + lift.x, 1e-5f);
    EXPECT_NEAR(at.y, 1.0f + lift.y, 1e-5f);
    EXPECT_NEAR(at.z, 0.0f + lift.z, 1e-5f);
    ASSERT_EQ(notes.GetNumAnnotations(), 2);
    const auto* elementNote = static_cast<const PZAnnotationNote*>(notes.GetAnnotation(1));
    EXPECT_EQ(elementNote->GetAnchor().GetType(), 4);
    EXPECT_EQ(elementNote->GetAnchor().GetPartItem().itemIndex, 0);
    EXPECT_STREQ(~elementNote->GetNoteText(), ~queued.GetLabel(0).GetText());

    view->GetDrawContext()->RemoveAllLabels();
    PZSetDrawSeam(previousSeam);
}
