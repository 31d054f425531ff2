// The results panel: the tree of a case's scalar results and the legend editing of the active
// view's case, driven through its controls as a user would (keys, clicks) and checked on the
// legend's getters.
#include "tests/viewer/application_support.h"

#include "viewer/panels/LVResultsPanel.h"
#include "tests/support/always_current_context.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewCase.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/app/LVMainWindowServices.h"
#include "viewer/app/LVUIHintRegistry.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/drawing/PZOScalarSettings.h"

#include <QTest>
#include <QWidget>

#include <memory>
#include <tuple>
#include <vector>

namespace
{
const PZIntPair kFringe(3, 0);
const PZIntPair kMapped(4, 0);

// Counts the redraws of the view it draws for.
class CountingContext : public AlwaysCurrentContext
{
public:
    explicit CountingContext(int& count) : m_count(count)
    {
        m_window.invalidate = [](void* user) { ++static_cast<CountingContext*>(user)->m_count; };
        m_window.user = this;
    }
    const PZWindowHandle* GetWindow() const override { return &m_window; }

private:
    int& m_count;
    PZWindowHandle m_window;
};

class NoProgress : public PZProgress
{
public:
    void SetProgress(int) override {}
};

class FakeWindow : public LVMainWindowServices
{
public:
    QWidget* windowWidget() override { return &widget; }
    std::vector<PZView*> viewportViews() override { return {active}; }
    PZQAPIViewWidget* activeViewWidget() override { return nullptr; }
    PZView* activeView() override { return active; }
    bool syncNavigation() const override { return false; }
    void applyBranding() override {}
    PZProgress* statusProgress() override { return &progress; }
    void startStatusProgress() override {}
    void stopStatusProgress() override {}

    QWidget widget;
    PZView* active = nullptr;
    NoProgress progress;
};

// The edition's two switches as a test sets them.
class SwitchedHint : public LVUIApplicationHint
{
public:
    SwitchedHint() : LVUIApplicationHint(LVUIHintRegistry::kDefaultHintID) {}
    bool HasResultsPanel() override { return true; }
    bool HasCustomColorMap() override { return customColorMap; }
    bool HasUnusedFeature() override { return outOfRangeAsUndefined; }
    bool customColorMap = true;
    bool outOfRangeAsUndefined = true;
};

QColor Base(const QLineEdit* field)
{
    return field->palette().color(QPalette::Active, QPalette::Base);
}
} // namespace

class ResultsPanel : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        LVUIHintRegistry* hints = LVUIHintRegistry::instance();
        savedFeatures = hints->applicationHint();
        static SwitchedHint* shared = new SwitchedHint;   // hints live as long as the program
        hint = shared;
        hint->customColorMap = hint->outOfRangeAsUndefined = true;
        hints->registerApplicationHint(LVUIHintRegistry::kDefaultHintID, hint);
        hints->selectApplicationID(LVUIHintRegistry::kDefaultHintID);

        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        manager = dynamic_cast<LVViewManager*>(app->viewManager());
        ASSERT_NE(manager, nullptr);
        PzfxFixture fixture;
        fixture.cases = {{1, 1, "first"}, {2, 1, "second"}};
        const std::string path = File("cases.pzfx");
        ASSERT_TRUE(WritePzfx(path, fixture));
        PZFxViewportConfiguration configuration;
        int8_t sync = 0, multi = 0;
        ASSERT_TRUE(app->openFile(PZString(path.c_str()), configuration, sync, multi));

        PZDataManager* data = PZAPIGetDataManager();
        const int index = data->FindDatabaseIndex(1);
        PZDatabase* database = index >= 0 ? data->GetDatabase(index) : data->AddCreateDatabase(PZString("db"), 1, 1);
        ASSERT_NE(database, nullptr);
        auto* info = new PZDataResultInfo;
        info->m_iID = kFringe.first;
        info->m_sName = PZString("Stress");
        ASSERT_GE(database->GetMetaData()->m_apScalarInfo.Add(info), 0);

        app->setMainWindow(&window);
        first = MakeCase(1, {0.0001f, 50000.0f, 1e6f}, PZFloatRange(0.0001f, 123456.0f));
        second = MakeCase(2, {5.0f, 5.0f}, PZFloatRange(4.0f, 6.0f));   // a constant field
        firstView = MakeView(1, first);
        secondView = MakeView(2, second);
        window.active = firstView;

        panel = std::make_unique<LVResultsPanel>(nullptr);
        panel->applyApplicationHint();
        panel->show();
    }
    void TearDown() override
    {
        panel.reset();
        app->setMainWindow(nullptr);
        LVUIHintRegistry* hints = LVUIHintRegistry::instance();
        hints->registerApplicationHint(LVUIHintRegistry::kDefaultHintID, savedFeatures);
        hints->selectApplicationID(LVUIHintRegistry::kDefaultHintID);
    }

    // A case showing the fringe over frames of these node values, with a cut plane and an iso
    // surface that both map one other result, whose legend has the range given.
    LVViewCase* MakeCase(int id, const std::vector<float>& values, const PZFloatRange& fringeRange)
    {
        PZFrameSetManager* sets = PZAPIGetFrameSetManager();
        auto* kase = dynamic_cast<LVViewCase*>(sets->FindFrameSet(id));
        if (!kase)
        {
            kase = new LVViewCase;
            kase->SetID(id);
            EXPECT_GE(sets->AddFrameSet(kase), 0);
        }
        kase->GetFrameGenerator()->SetFringeResultID(kFringe);
        EXPECT_TRUE(kase->SetNumFrames(1));
        PZFrame* frame = kase->CreateFrame();
        frame->SetNumParts(1);
        PZPart* part = kase->CreatePart();
        auto* data = new PZDataPartScalarResult;
        data->SetMapping(1);
        for (float v : values)
            EXPECT_TRUE(data->AddResult(v));
        data->ComputeRanges();
        auto* result = new PZPartScalarResult;
        result->SetResultID(kFringe.first, kFringe.second);
        result->SetDataResult(data);
        part->SetScalarResult(result);
        frame->SetPart(0, part);
        kase->SetFrame(0, frame);

        for (const auto& [resultID, range, text] :
             {std::tuple{kFringe, fringeRange, "Stress"}, std::tuple{kMapped, PZFloatRange(2.0f, 8.0f), "Temperature\nin K"}})
        {
            auto* settings = new PZScalarSettings;
            settings->SetResultID(resultID);
            settings->SetAutoFullRange(false);   // the legend keeps the range given
            EXPECT_TRUE(kase->AddScalarSettings(settings));
            auto* legend = new PZColorLegend;
            legend->SetLegendType(0);
            legend->SetResultID(resultID);
            legend->SetLegendMode(0);
            legend->SetNumLevels(10, true);
            legend->SetRange(range, true);
            legend->SetDescription(PZString(text));
            legend->Update();
            kase->GetColorLegendHandler()->AddLegend(legend);
        }
        const int plane = kase->GetCutPlaneManager()->Add(-1, false);
        const int surface = kase->GetIsoSurfaceManager()->Add(-1, false);
        EXPECT_GE(plane, 0);
        EXPECT_GE(surface, 0);
        kase->GetCutPlaneManager()->GetItemSettings(plane)->SetMapScalarResultID(kMapped);
        kase->GetIsoSurfaceManager()->GetItemSettings(surface)->SetMapScalarResultID(kMapped);
        return kase;
    }
    LVView* MakeView(int id, LVViewCase* kase)
    {
        auto* view = new LVView(id);
        EXPECT_GE(manager->AddView(view), 0);
        view->SetRenderContext(new CountingContext(redraws));
        view->AddFrameSet(kase);
        return view;
    }
    PZColorLegend* Legend(LVViewCase* kase, const PZIntPair& id) { return kase->GetColorLegend(0, id); }
    LVTWResultItem* Item(int index) const
    {
        QTreeWidgetItem* group = panel->m_pTWResults->topLevelItem(0);
        return group ? static_cast<LVTWResultItem*>(group->child(index)) : nullptr;
    }
    void Type(QLineEdit* field, const QString& text)
    {
        EXPECT_TRUE(field->isEnabled());
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    LVUIApplicationHint* savedFeatures = nullptr;
    SwitchedHint* hint = nullptr;
    LVViewManager* manager = nullptr;
    FakeWindow window;
    LVViewCase* first = nullptr;
    LVViewCase* second = nullptr;
    LVView* firstView = nullptr;
    LVView* secondView = nullptr;
    int redraws = 0;
    std::unique_ptr<LVResultsPanel> panel;
};

TEST_F(ResultsPanel, TheTreeListsEachShownResultOnceAndKeepsTheCurrentItemPerCase)
{
    panel->slotActiveCaseChanged(1);
    EXPECT_EQ(panel->m_pLblActiveCase->text(), QStringLiteral("first"));
    ASSERT_EQ(panel->m_pTWResults->topLevelItemCount(), 1);
    QTreeWidgetItem* group = panel->m_pTWResults->topLevelItem(0);
    EXPECT_EQ(group->text(0), QStringLiteral("Scalars"));
    EXPECT_EQ(group->type(), 13902);
    ASSERT_EQ(group->childCount(), 2);   // the plane and the surface map the same result
    EXPECT_EQ(Item(0)->text(0), QStringLiteral("Stress"));
    EXPECT_EQ(Item(1)->text(0), QStringLiteral("Temperature"));
    EXPECT_EQ(Item(1)->resultID, kMapped);
    EXPECT_EQ(Item(1)->databaseID, 1);
    ASSERT_EQ(panel->currentResultItem(), Item(0));
    EXPECT_TRUE(panel->m_pSWResultSettings->isEnabled());
    EXPECT_EQ(panel->m_pLEMin->text(), QStringLiteral("0.0001"));
    EXPECT_EQ(panel->m_pLEMax->text(), QStringLiteral("123456"));

    // The user picks the mapped result; re-activating the case keeps it.
    QTest::mouseClick(panel->m_pTWResults->viewport(), Qt::LeftButton, {},
                      panel->m_pTWResults->visualItemRect(Item(1)).center());
    ASSERT_EQ(panel->currentResultItem(), Item(1));
    EXPECT_EQ(panel->m_pLEMin->text(), QStringLiteral("2"));
    panel->slotActiveCaseChanged(1);
    EXPECT_EQ(panel->currentResultItem(), Item(1));

    // Another case shows its own tree with its fringe item chosen.
    window.active = secondView;
    panel->slotActiveCaseChanged(2);
    EXPECT_EQ(panel->m_pLblActiveCase->text(), QStringLiteral("second"));
    ASSERT_NE(panel->currentResultItem(), nullptr);
    EXPECT_EQ(panel->currentResultItem()->caseID, 2);
    EXPECT_EQ(panel->currentResultItem()->resultID, kFringe);
    EXPECT_EQ(panel->m_pLEMin->text(), QStringLiteral("4"));

    // The group item leaves nothing to edit.
    QTest::mouseClick(panel->m_pTWResults->viewport(), Qt::LeftButton, {},
                      panel->m_pTWResults->visualItemRect(panel->m_pTWResults->topLevelItem(0)).center());
    EXPECT_EQ(panel->currentResultItem(), nullptr);
    EXPECT_FALSE(panel->m_pSWResultSettings->isEnabled());

    panel->clear();
    EXPECT_EQ(panel->m_pTWResults->topLevelItemCount(), 0);
    EXPECT_EQ(panel->currentResultItem(), nullptr);
}

TEST_F(ResultsPanel, TheMinimumFieldTakesOnlyNumbersBelowTheMaximum)
{
    panel->slotActiveCaseChanged(1);
    PZColorLegend* legend = Legend(first, kFringe);
    // L is about 1e6: the minimum must stay below 123456 - 100.
    struct Row
    {
        const char* typed;
        const char* shown;   // what the field holds after the keys
        bool acceptable;
    };
    const Row rows[] = {
        {"123400", "123400", false},
        {"0.1234567", "0.12345", true},   // the sixth decimal is refused
        {"1e+03", "1e+03", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.typed);
        const float before = legend->GetRange().min;
        Type(panel->m_pLEMin, QString::fromLatin1(row.typed));
        EXPECT_EQ(panel->m_pLEMin->text(), QString::fromLatin1(row.shown));
        EXPECT_EQ(Base(panel->m_pLEMin), row.acceptable ? QColor(255, 255, 255) : QColor(255, 235, 235));
        QTest::keyClick(panel->m_pLEMin, Qt::Key_Return);
        if (row.acceptable)
        {
            EXPECT_FLOAT_EQ(legend->GetRange().min, QString::fromLatin1(row.shown).toFloat());
        }
        else
        {
            EXPECT_EQ(legend->GetRange().min, before);
        }
    }
    // The minimum dial follows the typed minimum: 1000 of about 1e6 is position 0.
    EXPECT_EQ(panel->m_pDialMin->value(), 0);
    EXPECT_FLOAT_EQ(legend->GetRange().max, 123456.0f);
}

TEST_F(ResultsPanel, DialsKeepTheGapAndApplyOnReleaseWithoutAutoApply)
{
    panel->slotActiveCaseChanged(1);
    PZColorLegend* legend = Legend(first, kFringe);
    const int before = redraws;
    // Position 100 would pass the maximum 123456: the dial backs off to 11 (110000).
    panel->m_pDialMin->setValue(100);
    EXPECT_EQ(panel->m_pDialMin->value(), 11);
    EXPECT_NEAR(legend->GetRange().min, 110000.0f, 0.1f);
    EXPECT_EQ(panel->m_pLEMin->text(), QStringLiteral("110000"));
    EXPECT_GT(redraws, before);

    panel->m_pChbDialRangeAutoApply->setChecked(false);
    QTest::keyClick(panel->m_pDialMax, Qt::Key_PageUp);   // a step up from 12
    const QString typedMax = panel->m_pLEMax->text();
    EXPECT_NE(typedMax, QStringLiteral("123456"));
    EXPECT_FLOAT_EQ(legend->GetRange().max, 123456.0f);   // only the release applies
    emit panel->m_pDialMax->sliderReleased();
    EXPECT_FLOAT_EQ(legend->GetRange().max, typedMax.toFloat());
}

TEST_F(ResultsPanel, LegendControlsChangeTheLegend)
{
    panel->slotActiveCaseChanged(1);
    PZColorLegend* legend = Legend(first, kFringe);

    // "Custom" is only a name for a user-made map.
    ASSERT_EQ(panel->m_pCmbColorMap->count(), 11);
    panel->m_pCmbColorMap->setCurrentIndex(10);
    EXPECT_EQ(legend->GetColorScheme(), 0);
    panel->m_pCmbColorMap->setCurrentIndex(4);
    EXPECT_EQ(legend->GetColorScheme(), 4);

    QTest::mouseClick(panel->m_pRBContinuous, Qt::LeftButton);
    EXPECT_EQ(legend->GetLegendMode(), 1);
    EXPECT_EQ(legend->GetNumInterpContLevels(), 512);
    EXPECT_FALSE(panel->m_pSBNumLevels->isEnabled());
    // Logarithmic scaling needs levels.
    QTest::mouseClick(panel->m_pChbLogarithmicScaling, Qt::LeftButton);
    EXPECT_EQ(legend->GetLegendMode(), 0);
    EXPECT_TRUE(legend->GetLogarithmicMode());
    EXPECT_TRUE(panel->m_pRBLeveled->isChecked());
    EXPECT_TRUE(panel->m_pSBNumLevels->isEnabled());

    panel->m_pSBNumLevels->setValue(7);
    EXPECT_EQ(legend->GetNumLevels(), 7);

    QTest::mouseClick(panel->m_pChbOutOfRangeAsUndefined, Qt::LeftButton);
    EXPECT_EQ(legend->GetAboveColor(), legend->GetUndefinedColor());
    EXPECT_EQ(legend->GetBelowColor(), legend->GetUndefinedColor());
    EXPECT_EQ(legend->GetDrawAboveBelowColors(), 0);
    QTest::mouseClick(panel->m_pChbOutOfRangeAsUndefined, Qt::LeftButton);
    EXPECT_NE(legend->GetAboveColor(), legend->GetUndefinedColor());
    EXPECT_EQ(legend->GetDrawAboveBelowColors(), 0);

    // The automatic range spans the full range, shown again when the result is reloaded.
    panel->m_pGBRangeSettings->setChecked(true);
    EXPECT_FLOAT_EQ(legend->GetRange().max, 1e6f);
    EXPECT_FALSE(panel->m_pFrmRangeSettings->isEnabled());
    panel->slotResultItemSelectionChanged();
    EXPECT_EQ(panel->m_pLEMax->text(), QStringLiteral("1e+06"));
}

TEST_F(ResultsPanel, TheEditionsSwitchesShapeTheForm)
{
    hint->customColorMap = false;
    hint->outOfRangeAsUndefined = false;
    panel->applyApplicationHint();
    EXPECT_EQ(panel->m_pCmbColorMap->findText(QStringLiteral("Custom")), -1);
    EXPECT_TRUE(panel->m_pChbOutOfRangeAsUndefined->isHidden());
    hint->customColorMap = true;
    hint->outOfRangeAsUndefined = true;
    panel->applyApplicationHint();
    EXPECT_EQ(panel->m_pCmbColorMap->findText(QStringLiteral("Custom")), 10);
    EXPECT_FALSE(panel->m_pChbOutOfRangeAsUndefined->isHidden());
}

TEST_F(ResultsPanel, AConstantFieldLeavesTheDialsAtTheEnds)
{
    window.active = secondView;
    panel->slotActiveCaseChanged(2);
    PZColorLegend* legend = Legend(second, kFringe);
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(panel->m_pDialMin->value(), 0);
    EXPECT_EQ(panel->m_pDialMax->value(), 100);
    // A full range of no length gives the dials nothing to spread over.
    panel->m_pDialMin->setValue(50);
    panel->m_pDialMax->setValue(20);
    emit panel->m_pDialMax->sliderReleased();
    EXPECT_EQ(legend->GetRange().min, 4.0f);
    EXPECT_EQ(legend->GetRange().max, 6.0f);
    EXPECT_EQ(panel->m_pLEMin->text(), QStringLiteral("4"));
    // The fields take only the constant itself.
    Type(panel->m_pLEMax, QStringLiteral("5.5"));
    EXPECT_EQ(Base(panel->m_pLEMax), QColor(255, 235, 235));
    Type(panel->m_pLEMax, QStringLiteral("5"));
    EXPECT_EQ(Base(panel->m_pLEMax), QColor(255, 255, 255));
}

TEST_F(ResultsPanel, AnEmptiedFieldKeepsThatBoundOfTheLegend)
{
    panel->slotActiveCaseChanged(1);
    PZColorLegend* legend = Legend(first, kFringe);
    Type(panel->m_pLEMin, QString());
    ASSERT_TRUE(panel->m_pLEMin->text().isEmpty());
    panel->m_pGBRangeSettings->setChecked(true);
    panel->m_pGBRangeSettings->setChecked(false);
    // Switched off, the fields apply: the empty minimum keeps the full range's minimum.
    EXPECT_FLOAT_EQ(legend->GetRange().min, 0.0001f);
    EXPECT_FLOAT_EQ(legend->GetRange().max, 123456.0f);
}
