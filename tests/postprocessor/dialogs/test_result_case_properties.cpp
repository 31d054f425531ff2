// The result case properties window on hand-made cases of one first-level model: what each kind
// of case shows, nested sources with their factors and evaluations, and source lists that name
// missing cases, form cycles or chain deeper than any real case would.
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "API/view/PZOAPIInstance.h"
#include "postprocessor/dialogs/HYTabulateResCaseDlg.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/YarroHeadlessLink.h"

#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kModel = 2;
constexpr float kPi = 3.14159265f;

struct Source
{
    int caseId;
    float factor, phaseDegrees;
    int criterion;
};

class ResultCaseProperties : public testing::Test
{
protected:
    void SetUp() override
    {
        TestApplication();
        manager = std::make_unique<PZYarroDatabaseManager>();
        auto* model = new PZYarroModel;
        model->SetID(kModel);
        model->SetLevel(1);
        ASSERT_TRUE(manager->AddModel(model));
        ASSERT_TRUE(manager->RebuildModelIndex());
        link.manager = manager.get();
        window = new HYTabulateResCaseDlg(nullptr, [this] { return manager.get(); });
        window->Create();
    }
    void TearDown() override
    {
        delete window.data();
        link.manager = nullptr;
    }

    PZYarroResultCase* AddCase(int id, int derivation, bool complex = false, const std::vector<Source>& sources = {})
    {
        auto* rc = new PZYarroResultCase;
        rc->SetID(id);
        rc->SetCaseNumber(id);
        rc->SetRunNumber(derivation == PZYarroResultCase::kFromDatabase ? 1 : 9999);
        rc->SetModelId(kModel);
        rc->SetKind(2);
        rc->SetDerivationKind(derivation);
        rc->SetComplex(complex);
        if (derivation != PZYarroResultCase::kFromDatabase)
            rc->SetUserText(PZString::FromFormat("U%d", id));
        rc->SetSourceCount(int(sources.size()));
        for (const Source& s : sources)
            rc->AddSource(s.caseId, s.factor, s.phaseDegrees * kPi / 180.0f, s.criterion);
        EXPECT_TRUE(manager->GetModel(kModel)->AddResultCase(rc));
        return rc;
    }

    // The texts of the item's children that have no children of their own, in order.
    static std::vector<std::string> Lines(const QTreeWidgetItem* item)
    {
        std::vector<std::string> lines;
        for (int i = 0; item && i < item->childCount(); ++i)
            if (item->child(i)->childCount() == 0 && !IsCaseNode(item->child(i)))
                lines.push_back(item->child(i)->text(0).toStdString());
        return lines;
    }
    static bool IsCaseNode(const QTreeWidgetItem* item) { return item->text(0).contains(QStringLiteral("Result case ")); }
    static std::vector<const QTreeWidgetItem*> CaseNodes(const QTreeWidgetItem* item)
    {
        std::vector<const QTreeWidgetItem*> nodes;
        for (int i = 0; item && i < item->childCount(); ++i)
            if (IsCaseNode(item->child(i)))
                nodes.push_back(item->child(i));
        return nodes;
    }
    const QTreeWidgetItem* Root() const { return window->GetTree()->topLevelItem(0); }
    // The deepest chain of case nodes below the root, the root counted.
    static int Depth(const QTreeWidgetItem* item)
    {
        int deepest = 0;
        for (const QTreeWidgetItem* child : CaseNodes(item))
            deepest = std::max(deepest, Depth(child));
        return deepest + 1;
    }

    struct LibraryInstance
    {
        LibraryInstance() { PZAPIInitTrovikAPI(); }
        ~LibraryInstance() { PZAPIExitTrovikAPI(); }
    } library;
    YarroHeadlessLink link;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    QPointer<HYTabulateResCaseDlg> window;
};

TEST_F(ResultCaseProperties, WhatEachKindOfCaseShows)
{
    PZYarroResultCase* simple = AddCase(1, PZYarroResultCase::kFromDatabase, true);
    simple->SetReferenceValue(2.0f * kPi * 3.0f);
    AddCase(2, PZYarroResultCase::kFromDatabase);
    AddCase(3, PZYarroResultCase::kFromDatabase);
    PZYarroResultCase* combination = AddCase(10, PZYarroResultCase::kUserCombination, false,
                                             {{1, 2.0f, 0, 0}, {2, 0.5f, 0, 0}, {3, -1.5f, 0, 0}});
    combination->SetDefaultComponent(2, 1, 6);
    combination->SetEvaluationKind(2, 1, 7);
    PZYarroResultCase* scan = AddCase(20, PZYarroResultCase::kUserScan, false, {{1, 1.0f, 30.0f, 0}, {2, 1.0f, 0, 5}});
    scan->SetDefaultComponent(3, 7, 39);
    scan->SetEvaluationKind(3, 7, 9);
    AddCase(30, PZYarroResultCase::kFromDatabase, false, {{1, 1.0f, 45.0f, 0}, {2, 1.0f, 0, 0}});

    const struct
    {
        int caseId;
        std::string node;
        std::vector<std::string> lines;
        std::vector<std::string> sourceNodes;
        std::vector<std::string> firstSourceLines;
    } cases[] = {
        {1,
         "Run 1, Result case 1, <noname>",
         {"Complex", "Frequency: 3 Hz", "Forced linear harmonic response analysis, frequency domain",
          "Simple result case"},
         {},
         {}},
        {10,
         "Run User, Result case U10, 1",
         {"User combination", "1 complex and 2 non-complex source cases"},
         {"2 x Run 1, Result case 1, <noname>", "0.5 x Run 1, Result case 2, <noname>",
          "-1.5 x Run 1, Result case 3, <noname>"},
         {"Complex", "Frequency: 3 Hz", "Forced linear harmonic response analysis, frequency domain",
          "Simple result case", "Complex source case evaluated for Absolute maximum of", "Elements G-STRESS SIGXX"}},
        {20,
         "Run User, Result case U20, 1",
         {"User scan", "Over 2 source cases for Absolute minimum of Nodes DISPLACEMENT ALL"},
         {"1 x Run 1, Result case 1, <noname>", "1 x Run 1, Result case 2, <noname>"},
         {"Complex", "Frequency: 3 Hz", "Forced linear harmonic response analysis, frequency domain",
          "Simple result case", "Complex source case evaluated for phase angle 30 deg"}},
        {30,
         "Run 1, Result case 30, <noname>",
         {"Imported combination of Forced linear harmonic response analysis, frequency domain", "2 source cases"},
         {"1 x Run 1, Result case 1, <noname>", "1 x Run 1, Result case 2, <noname>"},
         {"Complex", "Frequency: 3 Hz", "Forced linear harmonic response analysis, frequency domain",
          "Simple result case", "Source case evaluated for phase 45 deg"}},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(window->Fill(kModel, c.caseId));
        ASSERT_EQ(window->GetTree()->topLevelItemCount(), 1) << c.caseId;
        EXPECT_EQ(Root()->text(0).toStdString(), c.node);
        EXPECT_TRUE(Root()->isExpanded());
        EXPECT_EQ(Lines(Root()), c.lines) << c.caseId;
        std::vector<std::string> sources;
        for (const QTreeWidgetItem* node : CaseNodes(Root()))
            sources.push_back(node->text(0).toStdString());
        EXPECT_EQ(sources, c.sourceNodes) << c.caseId;
        if (!c.sourceNodes.empty())
        {
            EXPECT_EQ(Lines(CaseNodes(Root())[0]), c.firstSourceLines) << c.caseId;
        }
    }
    // A case the model does not have: an empty tree.
    ASSERT_TRUE(window->Fill(kModel, 77));
    EXPECT_EQ(window->GetTree()->topLevelItemCount(), 0);
}

TEST_F(ResultCaseProperties, DerivedCasesNestToTheCasesRead)
{
    AddCase(1, PZYarroResultCase::kFromDatabase);
    AddCase(2, PZYarroResultCase::kFromDatabase);
    AddCase(10, PZYarroResultCase::kUserCombination, false, {{1, 1.0f, 0, 0}, {2, 2.0f, 0, 0}});
    AddCase(11, PZYarroResultCase::kUserScale, false, {{10, 3.0f, 0, 0}});
    // A source the model does not have gives no node.
    AddCase(12, PZYarroResultCase::kUserCombination, false, {{11, 1.0f, 0, 0}, {999, 1.0f, 0, 0}});
    ASSERT_TRUE(window->Fill(kModel, 12));
    EXPECT_EQ(Depth(Root()), 4);
    ASSERT_EQ(CaseNodes(Root()).size(), 1u);
    const QTreeWidgetItem* scale = CaseNodes(Root())[0];
    EXPECT_EQ(scale->text(0).toStdString(), "1 x Run User, Result case U11, 1");
    ASSERT_EQ(CaseNodes(scale).size(), 1u);
    EXPECT_EQ(CaseNodes(scale)[0]->text(0).toStdString(), "3 x Run User, Result case U10, 1");
    EXPECT_EQ(CaseNodes(CaseNodes(scale)[0]).size(), 2u);
}

TEST_F(ResultCaseProperties, DamagedSourceListsEnd)
{
    // A case that is its own source; two cases that name each other; a chain of 10,000.
    AddCase(1, PZYarroResultCase::kUserCombination, false, {{1, 2.0f, 0, 0}});
    AddCase(2, PZYarroResultCase::kUserCombination, false, {{3, 1.0f, 0, 0}});
    AddCase(3, PZYarroResultCase::kUserCombination, false, {{2, 1.0f, 0, 0}});
    for (int id = 1000; id < 11000; ++id)
        AddCase(id, PZYarroResultCase::kUserScale, false, {{id + 1, 1.0f, 0, 0}});

    // The case met again on its path gets its node and lines, but nothing below.
    ASSERT_TRUE(window->Fill(kModel, 1));
    ASSERT_EQ(CaseNodes(Root()).size(), 1u);
    EXPECT_EQ(CaseNodes(Root())[0]->text(0).toStdString(), "2 x Run User, Result case U1, 1");
    EXPECT_EQ(Lines(CaseNodes(Root())[0]), (std::vector<std::string>{"User combination", "1 source cases"}));
    EXPECT_TRUE(CaseNodes(CaseNodes(Root())[0]).empty());

    ASSERT_TRUE(window->Fill(kModel, 2));
    EXPECT_EQ(Depth(Root()), 3);

    ASSERT_TRUE(window->Fill(kModel, 1000));
    EXPECT_EQ(Depth(Root()), HYTabulateResCaseDlg::kMaxDepth);
}

TEST_F(ResultCaseProperties, BranchingSourcesStopAtTheNodeBudget)
{
    // Every case names both of the next two: without a bound on the whole tree, 2^64 nodes.
    for (int id = 1; id < 100; ++id)
        AddCase(id, PZYarroResultCase::kUserCombination, false, {{id + 1, 1.0f, 0, 0}, {id + 2, 1.0f, 0, 0}});
    ASSERT_TRUE(window->Fill(kModel, 1));
    int nodes = 0;
    for (QTreeWidgetItemIterator it(window->GetTree()); *it; ++it)
        nodes += IsCaseNode(*it);
    EXPECT_EQ(nodes, HYTabulateResCaseDlg::kMaxNodes);
}

TEST_F(ResultCaseProperties, WindowAsTheUserSeesIt)
{
    AddCase(1, PZYarroResultCase::kFromDatabase);
    ASSERT_TRUE(window->Fill(kModel, 1));
    // The tree fills the window below the strip, also after a resize.
    for (const QSize size : {QSize(420, 300), QSize(640, 480), QSize(200, 150)})
    {
        window->resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->GetTree()->geometry(), QRect(0, 10, window->width(), window->height() - 10));
    }
    // Enter leaves the window and its tree as they are; Escape closes it.
    QTest::keyClick(window->GetTree(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->GetTree()->topLevelItemCount(), 1);
    QTest::keyClick(window->GetTree(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Without a database manager the fill fails and leaves the tree alone.
    link.manager = nullptr;
    window = new HYTabulateResCaseDlg(nullptr, DatabaseManagerSource());
    EXPECT_FALSE(window->Fill(kModel, 1));
}

}  // namespace
