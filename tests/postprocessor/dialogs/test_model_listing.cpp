// The model listing as a person uses it: the prompt column before a choice, nodes once per part
// in ascending number order with their coordinates, elements by number with their type and node
// numbers, the visible sets restricting both, and "Save to file..." through "model save".
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/commands/AppAccess.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZOGeometryRecords.h"
#include "postprocessor/dialogs/PZModelListingDialog.h"
#include "postprocessor/dialogs/PZModelListingTable.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOPart.h"

#include "tests/postprocessor/dialogs/dialog_fixture.h"

#include <QHeaderView>
#include <QRadioButton>
#include <QTableView>

#include <filesystem>

namespace {

class ModelListing : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        link.mainWindow = true;
        // Part 10 of model "SE1": a quad 11-12-13-14 (number 7) and a beam 13-15 (number 3)
        // sharing node 13; part 20 without a model record: a beam 1-2 (number 1).
        auto* frame = new PZFrame;
        GetActiveFrameSet()->SetFrame(0, frame);
        ASSERT_EQ(GetView(0)->GetCurrentFrame(), frame);
        ASSERT_TRUE(frame->SetNumParts(2));
        parts[0] = MakePart(10, {14, 11, 12, 13, 15}, {{4, {1, 2, 3, 0}, 7}, {0, {3, 4}, 3}});
        parts[1] = MakePart(20, {2, 1}, {{0, {1, 0}, 1}});
        for (int p = 0; p < 2; ++p)
        {
            auto* shown = new PZPart;
            shown->SetDataPart(parts[p]);
            frame->SetPart(p, shown);
        }
        auto* model = new PZYarroModel;
        model->SetID(10);
        model->SetStoredName("SE1");
        manager->AddModel(model);
        manager->RebuildModelIndex();
        dialog = ActivateOrCreateDialog(listing, frame_(), Managers());
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        if (listing)
            listing->Close();
        Settle();
        for (PZDataFEMPart*& part : parts)
            PZRefCountClass::Release(part);
        DialogTest::TearDown();
    }
    QWidget* frame_() { return frame.get(); }

    struct ElementRow
    {
        int type;
        std::vector<int> nodes;
        int number;
    };
    static PZDataFEMPart* MakePart(int id, const std::vector<int>& nodeNumbers, const std::vector<ElementRow>& elements)
    {
        auto* part = new PZDataFEMPart;
        part->AddRef();
        part->SetID(id);
        auto* nodes = new PZNodes;
        PZIntArray ids;
        for (size_t n = 0; n < nodeNumbers.size(); ++n)
        {
            nodes->AddNode(PZVector(float(n) + 0.5f, float(id), -1.25f));
            ids.AddGrow(nodeNumbers[n]);
        }
        nodes->CopyIDArray(ids);
        part->SetNodes(nodes);
        auto* records = new PZDataFEMElements;
        for (const ElementRow& row : elements)
        {
            PZElement element;
            element.Set(row.type, row.nodes.data(), int(row.nodes.size()), row.number);
            records->AddElement(element);
        }
        part->SetElements(records);
        return part;
    }
    // The table as text: one line per row, cells joined by "|".
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        const PZModelListingTable* table = dialog->GetTable();
        for (int r = 0; r < table->rowCount(); ++r)
        {
            std::string row;
            for (int c = 0; c < table->columnCount(); ++c)
                row += (c ? "|" : "") + table->data(table->index(r, c)).toString().toStdString();
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        const PZModelListingTable* table = dialog->GetTable();
        for (int c = 0; c < table->columnCount(); ++c)
            titles.push_back(table->headerData(c, Qt::Horizontal).toString().toStdString());
        return titles;
    }

    PZDataFEMPart* parts[2] = {};
    QPointer<PZModelListingDialog> listing;
    PZModelListingDialog* dialog = nullptr;
};

}  // namespace

TEST_F(ModelListing, PromptUntilAKindIsChosen)
{
    EXPECT_EQ(dialog->windowTitle().toStdString(), "List model data");
    EXPECT_EQ(Titles(), std::vector<std::string>{"Please select \"Nodes\" or \"Elements\""});
    EXPECT_EQ(Find<QTableView>(dialog, PZModelListingDialog::ListingTable)->horizontalHeader()->sectionSize(0), 413);
    EXPECT_TRUE(Rows().empty());
    // Reload without a choice lists nodes.
    Click(dialog, PZModelListingDialog::ReloadButton);
    EXPECT_EQ(Titles().size(), 5u);
}

TEST_F(ModelListing, NodesOncePerPartAscending)
{
    Click(dialog, PZModelListingDialog::NodesRadio);
    Click(dialog, PZModelListingDialog::ReloadButton);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Superelement", "Node", "X-Coordinate", "Y-Coordinate",
                                                  "Z-Coordinate"}));
    EXPECT_EQ(Find<QTableView>(dialog, PZModelListingDialog::ListingTable)->horizontalHeader()->sectionSize(2), 89);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"SE1|11|1.500|10.000|-1.250", "SE1|12|2.500|10.000|-1.250",
                                                "SE1|13|3.500|10.000|-1.250", "SE1|14|0.500|10.000|-1.250",
                                                "SE1|15|4.500|10.000|-1.250", "|1|1.500|20.000|-1.250",
                                                "|2|0.500|20.000|-1.250"}));
}

// A coordinate the results file did not give as a number is read as undefined and listed so,
// not as the largest float.
TEST_F(ModelListing, UndefinedCoordinateIsListedAsUndefined)
{
    parts[1]->GetNodes()->EditCoordinates()[1].y = PZ_UNDEFINED_FLOAT;
    Click(dialog, PZModelListingDialog::NodesRadio);
    Click(dialog, PZModelListingDialog::ReloadButton);
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[5], "|1|1.500|Undefined|-1.250");
    EXPECT_EQ(rows[6], "|2|0.500|20.000|-1.250");
}

TEST_F(ModelListing, ElementsByNumberWithTypeAndNodes)
{
    Click(dialog, PZModelListingDialog::ElementsRadio);
    Click(dialog, PZModelListingDialog::ReloadButton);
    const std::string quad = GetElementTypeName(4) ? GetElementTypeName(4) : "";
    const std::string beam = GetElementTypeName(0) ? GetElementTypeName(0) : "";
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Superelement", "Element", "Type", "Type ID", "Nodes"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"SE1|3|" + beam + "|0|13, 15", "SE1|7|" + quad + "|4|11, 12, 13, 14",
                                                "|1|" + beam + "|0|1, 2"}));
}

TEST_F(ModelListing, VisibleSetsRestrictTheRows)
{
    // A visible set holding only the beam of part 10.
    PZDataSetManager* sets = GetFirstSetManager();
    ASSERT_NE(sets, nullptr);
    auto* set = new PZDataSet;
    set->SetID(5);
    set->SetItemType(PZDataSet::kElements);
    set->Add(PZPartItemKey(parts[0]->GetKey(), 1, PZ_UNDEFINED_UBYTE));
    ASSERT_GE(sets->AddSet(set), 0);
    PZIntArray visible;
    visible.AddGrow(5);
    GetActiveFrameSet()->GetFrameGenerator()->SetVisibleSetIDs(visible);
    Click(dialog, PZModelListingDialog::NodesRadio);
    Click(dialog, PZModelListingDialog::ReloadButton);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"SE1|13|3.500|10.000|-1.250", "SE1|15|4.500|10.000|-1.250"}));
    Click(dialog, PZModelListingDialog::ElementsRadio);
    Click(dialog, PZModelListingDialog::ReloadButton);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"SE1|3|" + std::string(GetElementTypeName(0) ? GetElementTypeName(0) : "") +
                                                "|0|13, 15"}));
}

TEST_F(ModelListing, SaveToFileThroughTheCommand)
{
    Click(dialog, PZModelListingDialog::ElementsRadio);
    link.files.push_back(Path("model.dat"));
    const size_t mark = Mark();
    Click(dialog, PZModelListingDialog::SaveButton);
    ASSERT_EQ(link.fileAsks.size(), 1u);
    EXPECT_EQ(link.fileAsks[0], "save Save model data to file|Text files (*.txt)|*.txt|All files (*.*)|*.*||||1");
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"model save ELEMENTS " + Path("model.txt")});
    EXPECT_TRUE(std::filesystem::exists(Path("model.txt")));
}
