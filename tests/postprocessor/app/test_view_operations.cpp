// A viewport window made on its own on Qt's off-screen platform (its library view on an EGL
// p-buffer) over the grid generator's model opened as a results database, with a set made in
// the program: the camera operations of the eye commands, and the set operations run with
// scripted picker answers, checked by the journal lines they leave.
#include "postprocessor/app/View.h"
#include "postprocessor/app/ViewInteraction.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOPartitioner.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "postprocessor/dialogs/HYSetDialogs.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "postprocessor/shell/HYView.h"
#include "postprocessor/widgets/PZToolbox.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/view/PZONavigationHandler.h"

#include "tools/pzf_grid_model.h"
#include "tests/postprocessor/commands/file_bytes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The viewport's set selection and the database window's set list, as the application has them.
class ViewLink : public YarroHeadlessLink
{
public:
    // As the window does it with a document (this window has none).
    bool DisplaySets(int, const PZIntArray& setIds) override
    {
        PZYarroViewAttributes* record = manager->GetDisplayState().GetRecord(1);
        PZFrameGenerator* generator = window->GetLibraryView()->GetCurrentFrameSet()->GetFrameGenerator();
        record->setIndex = setIds.GetCount() == 1 ? setIds[0] : -1;
        PZIntArray visible;
        for (int i = 0; i < setIds.GetCount(); ++i)
            if (setIds[i] != -1)
                visible.AddGrow(setIds[i]);
        generator->SetVisibleSetIDs(visible);
        generator->SetSetMode(visible.GetCount() > 0 ? 1 : 0);
        generator->GenerateDisplayModel(nullptr);
        RefreshSetList();
        return true;
    }
    void RefreshSetList() override { manager->GetDisplayState().FillElementSetList(); }
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        return PZYarroApplicationServices::GetDatabaseStateObject(stateID, modelID);
    }
    View* window = nullptr;
};

// Answers in the order queued; what was offered is kept.
class ScriptedPickers : public PZSetPickerProvider
{
public:
    int ChooseOne(const PZStringArray& items) override
    {
        offered.push_back(items.GetCount());
        if (many.empty())
            return -1;
        const std::vector<int> answer = many.front();
        many.pop_front();
        return answer.empty() ? -1 : answer[0];
    }
    bool ChooseMany(const PZStringArray& items, PZIntArray& chosen) override
    {
        offered.push_back(items.GetCount());
        if (many.empty())
            return false;
        const std::vector<int> answer = many.front();
        many.pop_front();
        chosen.Free();
        for (int i : answer)
            chosen.AddGrow(i);
        return !answer.empty();
    }
    bool AskRange(bool, float& minimum, float& maximum, bool& minimumOn, bool& maximumOn) override
    {
        if (ranges.empty())
            return false;
        const Range r = ranges.front();
        ranges.pop_front();
        minimum = r.minimum, maximum = r.maximum, minimumOn = r.minimumOn, maximumOn = r.maximumOn;
        return r.ok;
    }
    bool AskCoordinateRanges(float values[6]) override
    {
        started.assign(values, values + 6);
        if (coordinates.empty())
            return false;
        for (int i = 0; i < 6; ++i)
            values[i] = coordinates[size_t(i)];
        return true;
    }

    struct Range
    {
        bool ok;
        float minimum, maximum;
        bool minimumOn, maximumOn;
    };
    std::deque<std::vector<int>> many;
    std::deque<Range> ranges;
    std::vector<float> coordinates, started;
    std::vector<int> offered;
};

class ViewOperations : public testing::Test
{
protected:
    void SetUp() override
    {
        TestApplication();
        PZFGridOptions options;
        options.n = 2;
        options.path = env.Root() + "/grid.pzf";
        std::string error;
        ASSERT_TRUE(PZFWriteGrid(options, &error)) << error;
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        window = std::make_unique<View>(nullptr);
        window->resize(160, 120);
        ASSERT_TRUE(window->Create(1, -1, false));
        ASSERT_TRUE(window->IsPBuffer());
        window->SetViewportNumber(1);
        PZViewManager* views = instance->GetDisplayManager()->GetViewManager();
        views->SetActiveViewByID(1, false);

        manager = std::make_unique<PZYarroDatabaseManager>();
        session.Bind();
        link.session = &session;
        link.renewed = manager.get();
        link.view = window->GetLibraryView();
        link.window = window.get();
        link.mainWindow = true;
        link.messageWindow = true;
        journal = env.Root() + "/run.jnl";
        ASSERT_TRUE(session.StartJournal(journal.c_str()));
        ASSERT_EQ(session.ExecuteCommandLine(("open pzf " + options.path).c_str()), 0);
        ASSERT_TRUE(manager->SelectModel(1));
        ASSERT_TRUE(manager->GetDisplayState().ResetForModel(true));
        ASSERT_NE(window->GetLibraryView()->GetCurrentFrameSet(), nullptr);
        ASSERT_EQ(session.ExecuteCommandLine("set new Work"), 0) << (link.errors.empty() ? "" : link.errors[0]);
        previous = InstallSetPickerProvider(&pickers);
    }
    void TearDown() override
    {
        InstallSetPickerProvider(previous);
        session.StopJournal();
        window.reset();
        link.manager = nullptr;
        session.SetDatabaseManager(nullptr);
        manager.reset();
        PZAPIExitTrovikAPI();
    }
    ViewInteraction& Interaction() { return window->GetInteraction(); }
    PZNavigationHandler* Navigation() { return window->GetLibraryView()->GetNavigationHandler(); }
    size_t Mark() const { return ReadFile(journal).size(); }
    std::vector<std::string> LinesSince(size_t mark) const
    {
        const std::string text = ReadFile(journal).substr(mark);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
        {
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    PZVector EyeDirection()
    {
        PZVector eye, reference, up;
        Navigation()->GetViewpoint(&eye, &reference, &up);
        PZVector d = eye - reference;
        const float length = d.GetLength();
        return PZVector(d.x / length, d.y / length, d.z / length);
    }

    TempEnvironment env;
    PZTrovikAPIInstance* instance = nullptr;
    std::unique_ptr<View> window;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    ViewLink link;
    CommandSession session;
    std::string journal;
    ScriptedPickers pickers;
    PZSetPickerProvider* previous = nullptr;
};

// The next modal dialog that shows gets act.
void WhenModalShows(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget())
        {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(5);
}

void TypeInto(QWidget* dialog, int id, const char* text)
{
    auto* edit = dialog->findChild<QLineEdit*>(QString::number(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->clear();
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

void ClickOn(QWidget* dialog, int id)
{
    auto* button = dialog->findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

void ExpectDirection(const PZVector& actual, float x, float y, float z, const char* what)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    EXPECT_NEAR(actual.x, x / length, 1e-3f) << what;
    EXPECT_NEAR(actual.y, y / length, 1e-3f) << what;
    EXPECT_NEAR(actual.z, z / length, 1e-3f) << what;
}

TEST_F(ViewOperations, CameraOperations)
{
    // Zooms: 0 or less becomes 0.0001, factors below 1 count as 1.
    Interaction().ZoomTo(0.0f);
    EXPECT_FLOAT_EQ(Navigation()->GetZoomFactor(), 0.0001f);
    Interaction().ZoomTo(2.0f);
    Interaction().ZoomIn(0.5f);
    EXPECT_FLOAT_EQ(Navigation()->GetZoomFactor(), 2.0f);
    Interaction().ZoomOut(4.0f);
    EXPECT_FLOAT_EQ(Navigation()->GetZoomFactor(), 0.5f);
    EXPECT_TRUE(Interaction().rotationPointStale);

    // Turns and pans: a quarter turn about the up vector turns the eye direction by 90
    // degrees; a pan keeps the direction.
    Interaction().IsometricView(true, true, true);
    const PZVector before = EyeDirection();
    Interaction().RotateEye(float(M_PI / 2), 0);
    EXPECT_NEAR(EyeDirection().Dot(before), 0.0f, 1e-2f);
    EXPECT_FALSE(Interaction().rotationPointStale);
    const PZVector turned = EyeDirection();
    PZVector eye0, reference0, up0;
    Navigation()->GetViewpoint(&eye0, &reference0, &up0);
    Interaction().PanEye(20, 0);
    PZVector eye1, reference1, up1;
    Navigation()->GetViewpoint(&eye1, &reference1, &up1);
    EXPECT_NEAR(EyeDirection().Dot(turned), 1.0f, 1e-4f);
    EXPECT_GT((eye1 - eye0).GetLength(), 0.0f);
    EXPECT_TRUE(Interaction().rotationPointStale);

    // Directions: a zero direction looks from (-0.5, 1, -0.5); isometric from the signs given.
    const struct
    {
        float direction[3], up[3];
        float expected[3];
        float expectedUp[3];
        const char* what;
    } looks[] = {
        {{0, 0, 0}, {0, 0, 1}, {-0.5f, 1, -0.5f}, {0, 0, 1}, "zero direction"},
        {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}, "up parallel to the eye"},
        {{1, 0, 0}, {3e38f, 0, 0}, {1, 0, 0}, {0, 0, 1}, "undefined up"},
        {{0, 0, -2}, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, "zero up, parallel default"},
    };
    for (const auto& c : looks)
    {
        window->LookFromDirection(c.direction, c.up, true);
        ExpectDirection(EyeDirection(), c.expected[0], c.expected[1], c.expected[2], c.what);
        PZVector eye, reference, up;
        Navigation()->GetViewpoint(&eye, &reference, &up);
        // The up vector is made orthogonal to the viewing direction: compare its sense.
        EXPECT_GT(up.Dot(PZVector(c.expectedUp[0], c.expectedUp[1], c.expectedUp[2])), 0.5f) << c.what;
    }
    Interaction().IsometricView(true, false, true);
    ExpectDirection(EyeDirection(), 1, -1, 1, "isometric");

    // "No angles" turns to the default eye of the command line.
    float dx = 0, dy = 0, dz = 0, up[3] = {0, 0, 0};
    GetDefaultEye(&dx, &dy, &dz, up);
    Interaction().IsometricView(true, true, true);
    window->RotateEyeTo(3e38f, 3e38f, 3e38f);
    ExpectDirection(EyeDirection(), dx, dy, dz, "default eye");

    // Storing the default eye: nothing for a zero or undefined direction.
    const float zero[3] = {0, 0, 0}, undefined[3] = {1, 3e38f, 0}, along[3] = {0, 2, 0};
    for (const float* direction : {zero, undefined})
    {
        Interaction().StoreDefaultEye(direction);
        float x = 0, y = 0, z = 0, u[3];
        GetDefaultEye(&x, &y, &z, u);
        EXPECT_FLOAT_EQ(x, dx);
        EXPECT_FLOAT_EQ(y, dy);
        EXPECT_FLOAT_EQ(z, dz);
    }
    Interaction().StoreDefaultEye(along);
    float x = 0, y = 0, z = 0, u[3];
    GetDefaultEye(&x, &y, &z, u);
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_FLOAT_EQ(x, 0.0f);
}

TEST_F(ViewOperations, SetOperationsWithScriptedPickers)
{
    ASSERT_TRUE(Interaction().HasEditableSet(true));
    const std::string model = ~manager->GetModelAt(0)->GetName();
    // Every answer becomes one command (two models: two); a cancel none.
    pickers.many = {{0}, {0, 0}, {}, {0}};
    size_t mark = Mark();
    Interaction().RunSetOperation(kSetOperandExistingSets, 0, true);
    Interaction().RunSetOperation(kSetOperandModels, 2, true);
    Interaction().RunSetOperation(kSetOperandModels, 0, true);
    Interaction().RunSetOperation(kSetOperandElementTypes, 1, true);
    std::vector<std::string> lines = LinesSince(mark);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("set addexisting", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "set subtractmodel \"" + model + "\"");
    EXPECT_EQ(lines[2], "set subtractmodel \"" + model + "\"");
    EXPECT_EQ(lines[3].rfind("set intersectelementtypes", 0), 0u) << lines[3];

    // The elements shown into a set chosen among those made in the program (one: "Work").
    pickers.many = {{0}};
    pickers.offered.clear();
    mark = Mark();
    Interaction().RunSetOperation(kSetOperandShownElements, 0, false);
    lines = LinesSince(mark);
    ASSERT_EQ(pickers.offered, std::vector<int>{1});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("set addvisibleelements \"", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("Work"), std::string::npos) << lines[0];

    // Ranges: both result bounds off, or a cancel, give nothing; one bound off is no limit.
    pickers.ranges = {{true, 1, 2, false, false}, {false, 1, 2, true, true}, {true, -5, 0, true, false},
                      {true, 0.02f, 0.04f, true, true}};
    mark = Mark();
    Interaction().RunSetOperation(kSetOperandResultValues, 0, true);
    Interaction().RunSetOperation(kSetOperandResultValues, 0, true);
    Interaction().RunSetOperation(kSetOperandResultValues, 0, true);
    Interaction().RunSetOperation(kSetOperandShellThickness, 0, true);
    lines = LinesSince(mark);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "set addbyresultvalues above -5");
    EXPECT_EQ(lines[1], "set addbyshellthickness 0.02 0.04");

    // Coordinates: the dialog starts with the model's box.
    pickers.coordinates = {0, 0, 0, 0.5f, 1, 1};
    mark = Mark();
    Interaction().RunSetOperation(kSetOperandCoordinates, 0, true);
    lines = LinesSince(mark);
    ASSERT_EQ(pickers.started.size(), 6u);
    EXPECT_LT(pickers.started[0], pickers.started[3]);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "set addbycoordinates 0 0.5 0 1 0 1");

    // Without an editable set nothing is asked.
    manager->GetDisplayState().GetRecord(1)->setIndex = -1;
    pickers.offered.clear();
    Interaction().RunSetOperation(kSetOperandModels, 0, true);
    EXPECT_TRUE(pickers.offered.empty());
}

TEST_F(ViewOperations, PlanesFromLinesAndRectangles)
{
    // The rectangle hands its start and its opposite corner to the plane builder; the planes keep
    // points on them for the modes 1 and 2 only: with both bits set (3) they are built as for 0.
    const struct
    {
        int side, mode;
    } cases[] = {{4, 0}, {4, 3}, {4, 1}, {4, 2}, {0, 1}};
    std::vector<std::string> texts;
    for (const auto& c : cases)
    {
        manager->GetDisplayState().rubberbandMode = c.mode;
        Interaction().RequestLineSelection(c.side, 0);
        Interaction().OnLButtonDown({}, QPoint(2, 2));
        Interaction().OnMouseMove(Qt::LeftButton, QPoint(150, 110));
        ASSERT_EQ(Interaction().linePoints.size(), c.side == 4 ? 4u : 2u);
        const size_t mark = Mark();
        Interaction().OnLButtonUp(QPoint(158, 118));
        // One command; its planes follow on continuation lines.
        const std::string added = ReadFile(journal).substr(mark);
        EXPECT_EQ(added.rfind(c.side == 4 ? "set addbyplanes 4 \\\n" : "set addbyplanes ", 0), 0u) << added;
        EXPECT_EQ(added.find("set ", 1), std::string::npos) << added;
        EXPECT_FALSE(Interaction().lineSelectionActive);
        EXPECT_TRUE(Interaction().linePoints.empty());
        texts.push_back(added);
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(texts[2], texts[3]);
    EXPECT_NE(texts[0], texts[2]);

    // The same rectangle built by the view from the start and the opposite corner.
    PZPartitionerPlanes expected;
    ASSERT_TRUE(window->GetLibraryView()->BuildScreenAreaPartitioner({2, 2}, {158, 118}, 4, expected, false));
    manager->GetDisplayState().rubberbandMode = 0;
    const size_t mark = Mark();
    ASSERT_EQ(session.set.CombineByPlanes(0, expected), 0);
    EXPECT_EQ(ReadFile(journal).substr(mark), texts[0]);
}

TEST_F(ViewOperations, ElementSetOperationDialog)
{
    // Opened from "Subtract by": Subtract is ticked; Intersect chosen before Apply intersects.
    HYElementSetOperationDialog dialog;
    dialog.SetOperation(2);
    bool subtract = false;
    std::string model;
    const size_t mark = Mark();
    WhenModalShows([&](QWidget* modal) {
        using Dialog = HYElementSetOperationDialog;
        subtract = modal->findChild<QAbstractButton*>(QString::number(Dialog::SubtractRadio))->isChecked();
        auto* models = modal->findChild<QListWidget*>(QString::number(Dialog::ModelsList));
        if (models->currentItem())
            model = models->currentItem()->text().toStdString();
        ClickOn(modal, Dialog::IntersectRadio);
        TypeInto(modal, Dialog::ElementEdit, " 2 ");
        ClickOn(modal, Dialog::ApplyElementButton);
        TypeInto(modal, Dialog::RangeStartEdit, "1");
        TypeInto(modal, Dialog::RangeEndEdit, "3");
        ClickOn(modal, Dialog::ApplyRangeButton);
        ClickOn(modal, Dialog::CloseButton);
    });
    dialog.DoModal(manager.get());
    EXPECT_TRUE(subtract);
    ASSERT_FALSE(model.empty());
    const std::vector<std::string> lines = LinesSince(mark);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "set intersectelements \"" + model + "\" 2");
    EXPECT_EQ(lines[1], "set intersectelements \"" + model + "\" 1-3");
}

TEST_F(ViewOperations, GrabberAndNavigationWithTheToolbox)
{
    PZToolbox toolbox(Interaction(), window.get());
    Interaction().SetToolbox(&toolbox);
    toolbox.GetButton(PZToolbox::kGrabber)->click();
    ASSERT_EQ(Interaction().GetActiveTool(), PZ_TOOL_GRABBER);
    // No items: nothing is taken or highlighted, the cursor stays.
    const QPoint cursor = QCursor::pos();
    Interaction().OnLButtonDown({}, QPoint(30, 30));
    EXPECT_EQ(Interaction().GetAnnotationItems().grabbedItem, -1);
    EXPECT_EQ(Interaction().GetAnnotationItems().highlightedItem, -1);
    EXPECT_EQ(QCursor::pos(), cursor);
    // One item: it is taken and follows the mouse while the button is down.
    ASSERT_TRUE(Interaction().GetAnnotationItems().Add(std::make_unique<PZTextItem>(0.0f, 0.0f, PZString("A"))));
    Interaction().OnLButtonDown({}, QPoint(30, 30));
    EXPECT_EQ(Interaction().GetAnnotationItems().grabbedItem, 0);
    Interaction().OnMouseMove(Qt::LeftButton, QPoint(40, 90));
    EXPECT_GT(Interaction().GetAnnotationItems().GetItem(0)->GetY(), 0.0f);
    // A right press while the toolbox is active starts no navigation.
    Interaction().OnRButtonDown({}, Qt::RightButton, QPoint(50, 50));
    EXPECT_FALSE(Navigation()->IsNavigating());
    Interaction().SetToolbox(nullptr);
}

TEST(SetMenuItems, OperationOfEachItem)
{
    const struct
    {
        int command, kind, operation;
    } cases[] = {{32889, 1, 0}, {32928, 1, 2}, {32935, 1, 1}, {33260, 6, 1}, {33271, 9, 0}, {33273, 9, 1}};
    for (const auto& c : cases)
    {
        int kind = -1, operation = -1;
        EXPECT_TRUE(SetOperationForCommand(c.command, kind, operation)) << c.command;
        EXPECT_EQ(kind, c.kind) << c.command;
        EXPECT_EQ(operation, c.operation) << c.command;
    }
    int kind = -1, operation = -1;
    EXPECT_FALSE(SetOperationForCommand(33234, kind, operation));
}

// A pane its layout hides at start-up gets no pbuffer until it is first shown; shown, it draws,
// and a larger pane gets a larger one.
TEST(ViewSurface, AHiddenPaneGetsItsPBufferWhenFirstShown)
{
    TestApplication();
    TempEnvironment env;
    ASSERT_NE(PZAPIInitTrovikAPI(), nullptr);
    {
        View pane(nullptr);
        pane.resize(160, 120);
        ASSERT_TRUE(pane.Create(7, -1, false, true));
        ASSERT_TRUE(pane.IsPBuffer());
        HYView* library = pane.GetLibraryView();
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->GetRenderContext(), nullptr);
        EXPECT_FALSE(library->Draw(true, false));

        pane.show();
        QApplication::processEvents();
        const PZRenderContext* shown = library->GetRenderContext();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(library->Draw(true, false));
        pane.hide();
        pane.show();
        QApplication::processEvents();
        EXPECT_EQ(library->GetRenderContext(), shown);

        pane.resize(320, 240);
        QApplication::processEvents();
        ASSERT_NE(library->GetRenderContext(), nullptr);
        EXPECT_NE(library->GetRenderContext(), shown);
        EXPECT_TRUE(library->Draw(true, false));
    }
    PZAPIExitTrovikAPI();
}

} // namespace
