// The view's draw pass: the passes it counts without pixels, re-entry, lighting, the frame
// counter, blocked frame sets and the flipbook, and whole pictures on small pbuffers.
#include "API/core/PZOBoundingBox.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOPart.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOLightConfig.h"
#include "API/drawing/PZOOpenGLLighting.h"
#include "API/drawing/PZOPlot.h"
#include "API/files/PZOInfoHandler.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOTrace.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOClipPlanes.h"
#include "API/render/PZODropShadow.h"
#include "API/render/PZOFlipbook.h"
#include "API/view/PZONavigationHandler.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/ScopedRecorder.h"
#include "tests/support/memory_database.h"
#include "tests/support/always_current_context.h"
#include "tests/support/own_instance.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A view whose scene tries to draw the view again.
class ReenteringView : public PZView
{
public:
    ReenteringView() : PZView(1) {}
    bool DrawScene(PZDrawContext* context, bool interruptible, int* time) override
    {
        innerResult = Draw(true, false);
        return PZView::DrawScene(context, interruptible, time);
    }
    bool innerResult = true;
};

}   // namespace

TEST(ViewDraw, AnEmptyOrSuspendedViewOnlyCountsThePass)
{
    PZView view(0);
    EXPECT_TRUE(view.Draw(false, false));
    EXPECT_EQ(view.GetDrawCount(), 1);
    EXPECT_TRUE(view.IsDrawComplete());
    EXPECT_EQ(view.GetLastDrawTime(false), 0);
    view.SetViewport(0, 0, 10, 10);
    view.SetSuspended(true);
    EXPECT_TRUE(view.Draw(false, false));
    EXPECT_EQ(view.GetDrawCount(), 2);
    // Without a render context a real pass cannot draw.
    view.SetSuspended(false);
    EXPECT_FALSE(view.Draw(false, false));
    EXPECT_EQ(view.GetDrawCount(), 2);
}

TEST(ViewDraw, TheEmptyViewIsGreyAndReentryIsRefused)
{
    PZRenderContextWin gl;
    if (!gl.CreatePBuffer(nullptr, nullptr, 16, 16))
        GTEST_SKIP() << "no off-screen OpenGL context";
    gl.SetAutoDelete(false);
    {
        ReenteringView view;
        view.GetDrawContext()->SetRenderContext(&gl);
        view.SetViewport(0, 0, 16, 16);
        ASSERT_TRUE(view.Draw(true, false));
        EXPECT_FALSE(view.innerResult);
        EXPECT_EQ(view.GetDrawCount(), 1);
        unsigned char pixel[3] = {0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(8, 8, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 128);
        EXPECT_EQ(pixel[1], 128);
        EXPECT_EQ(pixel[2], 128);
        view.GetDrawContext()->ReleaseRenderContext();
    }
}

// A plot without a frame set: the background colour, and the border along the edges.
TEST(ViewDraw, APlotAloneGivesTheBackgroundAndTheBorder)
{
    PZRenderContextWin gl;
    if (!gl.CreatePBuffer(nullptr, nullptr, 16, 16))
        GTEST_SKIP() << "no off-screen OpenGL context";
    gl.SetAutoDelete(false);
    {
        PZView view(2);
        view.GetDrawContext()->SetRenderContext(&gl);
        view.SetViewport(0, 0, 16, 16);
        view.GetViewSettings().GetBackground().SetType(PZBackground::SINGLE_COLOR, true);
        view.GetViewSettings().GetBackground().SetAllColors(PZColorByte(0, 0, 255));
        auto* plot = new PZPlot;
        plot->SetVisible(false);
        view.AddPlot(plot);
        view.SetShowBorder(true);
        ASSERT_TRUE(view.Draw(true, false));
        auto at = [](int x, int y) {
            unsigned char p[3] = {0, 0, 0};
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
            return (p[0] << 16) | (p[1] << 8) | p[2];
        };
        EXPECT_EQ(at(8, 8), 0x0000ff);
        EXPECT_EQ(at(0, 8), 0x00ff00);
        EXPECT_EQ(at(8, 15), 0x00ff00);
        view.GetDrawContext()->ReleaseRenderContext();
    }
}

namespace
{

// A frame set that counts its draws.
class CountingFrameSet : public PZFrameSet
{
public:
    bool Draw(PZDrawContext* context, PZView* view, const PZViewPosition* position, bool noLegends,
              bool abortAllowed) override
    {
        ++draws;
        return PZFrameSet::Draw(context, view, position, noLegends, abortAllowed);
    }
    int draws = 0;
};

// A 3 x 3 grid of quads in the xy plane with a node result rising from corner to corner,
// generated into a frame set with its fringe legend, inside a library instance of its own.
struct FringeModel
{
    FringeModel()
    {
        instance.reset(MakeOwnInstance());
        if (!instance)
            return;
        auto* geometry = new PZDataFEMGeometry;
        geometry->SetID(1);
        auto* nodes = new PZNodes;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                nodes->AddNode(PZVector(float(x), float(y), 0.0f));
        auto* part = new PZDataFEMPart;
        part->SetID(10);
        part->SetNodes(nodes);
        auto* elements = new PZDataFEMElements;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
            {
                const int n = y * 4 + x, quad[4] = {n, n + 1, n + 5, n + 4};
                PZElement element;
                element.Set(4, quad, 4);
                elements->AddElement(element);
            }
        part->SetElements(elements);
        geometry->AddPart(part);
        auto* model = NewFEMModel(geometry);
        std::vector<float> rising;
        for (int n = 0; n < 16; ++n)
            rising.push_back(float(n % 4 + n / 4));
        model->AddScalarResult(NewFirstPartScalar(5, 1, rising));
        auto* database = new MemoryDatabase;
        database->prepared[1] = NewHeldState(1, model);
        if (!AddDatabaseWithID(*instance, database, 1))
            return;
        frameSet = new PZFrameSet;
        frameSet->SetID(1);
        instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
        PZFrameGenerator* generator = frameSet->GetFrameGenerator();
        generator->SetDatabaseID(1);
        PZIntArray models, states;
        models.AddGrow(0);
        states.AddGrow(1);
        generator->SetFEMModelIDs(models);
        generator->SetStateIDs(states);
        generator->SetFringeResultID(PZIntPair(5, -1));
        generated = generator->GenerateDisplayModel(nullptr, -1) && frameSet->GetNumFrames() == 1 &&
                    frameSet->GetNumPartAttributes() == 1;
        if (generated)
        {
            // Fringes coloured per vertex: the legend textures belong to the frame set's lists.
            frameSet->GetPartAttributes(0)->m_fringe.drawFringeColors = true;
            if (PZColorLegend* legend = frameSet->GetColorLegend(0, PZIntPair(5, -1)))
                legend->SetTexturedFringes(false);
            frameSet->SetScalarRange(0.0f, 6.0f, PZIntPair(5, -1));
            frameSet->UpdateFringesAndContours(PZIntPair(5, -1), true);
        }
    }

    std::unique_ptr<PZTrovikAPIInstance> instance;
    PZFrameSet* frameSet = nullptr;
    bool generated = false;
};

// An off-screen context of the size with a view drawing into it.
struct PictureView
{
    PictureView(int width, int height)
    {
        ready = gl.CreatePBuffer(nullptr, nullptr, width, height);
        gl.SetAutoDelete(false);
        if (!ready)
            return;
        view.GetDrawContext()->SetRenderContext(&gl);
        view.SetViewport(0, 0, width, height);
        view.GetViewSettings().GetBackground().SetType(PZBackground::SINGLE_COLOR, true);
        view.GetViewSettings().GetBackground().SetAllColors(PZColorByte(40, 60, 90));
    }
    ~PictureView()
    {
        if (ready)
            view.GetDrawContext()->ReleaseRenderContext();
    }
    PZRenderContextWin gl;
    PZView view{3};
    bool ready = false;
};

// The fringe model shown in a picture view with the camera fitted onto it.
struct ModelPicture
{
    ModelPicture(int width, int height) : picture(width, height)
    {
        if (!model.generated || !picture.ready)
            return;
        picture.view.AddFrameSet(model.frameSet);
        picture.view.SetAutoClip(true);
        picture.view.ResetViewpoint(false);
    }
    ~ModelPicture()
    {
        if (model.frameSet)
            picture.view.RemoveFrameSetByID(model.frameSet->GetID());
    }
    FringeModel model;
    PictureView picture;
};

// Runs the check on the view of a fringe model picture of the size; skipped without an off-screen
// context.
void WithModelPicture(int width, int height, const std::function<void(PZView&)>& check)
{
    ModelPicture scene(width, height);
    ASSERT_TRUE(scene.model.generated);
    if (!scene.picture.ready)
        GTEST_SKIP() << "no off-screen OpenGL context";
    check(scene.picture.view);
}

}   // namespace

TEST(ViewDraw, TheViewLightsWithOneHeadLightAndTakesAnotherConfiguration)
{
    PZView view(0);
    ASSERT_NE(view.GetLighting(), nullptr);
    ASSERT_NE(view.GetLightConfiguration(), nullptr);
    EXPECT_EQ(view.GetLightConfiguration()->GetType(), PZLightConfigBase::BASIC_HEADLIGHT);
    EXPECT_EQ(view.GetLightConfiguration()->GetLighting(), view.GetLighting());
    EXPECT_TRUE(view.IsTwoSidedLighting());

    // The old configuration, still held elsewhere, lets go of the view's lighting.
    PZLightConfigBase* old = view.GetLightConfiguration();
    old->AddRef();
    auto* sun = PZLightConfigBase::CreateLightConfig(PZLightConfigBase::SUN_AND_HEADLIGHT);
    view.SetLightConfiguration(sun);
    EXPECT_EQ(view.GetLightConfiguration(), sun);
    EXPECT_EQ(sun->GetLighting(), view.GetLighting());
    EXPECT_EQ(old->GetLighting(), nullptr);
    old->Release();
}

// The three pieces of the frame counter for step 7 (0-based) of 120, each glyph 6 pixels wide.
TEST(ViewDraw, FrameCounterAtStep7Of120)
{
    PZView::PZFrameNumberText text;
    auto width = [](const PZString& s) { return 6 * int(s.GetLength()); };
    ASSERT_TRUE(PZView::LayoutFrameNumber(7, 120, 15.0f, width, text));
    EXPECT_EQ(~text.label, std::string("Frame: "));
    EXPECT_EQ(~text.number, std::string("8"));
    EXPECT_EQ(~text.total, std::string("/120"));
    EXPECT_FLOAT_EQ(text.labelX, 15.0f);
    // "8" ends where the three-digit field ends, and the count follows at once.
    EXPECT_FLOAT_EQ(text.numberX, 15.0f + 42.0f + 18.0f - 6.0f);
    EXPECT_FLOAT_EQ(text.totalX, 15.0f + 42.0f + 18.0f);
    // Step 119 fills the field; one step, or none current, shows no counter.
    ASSERT_TRUE(PZView::LayoutFrameNumber(119, 120, 0.0f, width, text));
    EXPECT_FLOAT_EQ(text.numberX, 42.0f);
    EXPECT_FALSE(PZView::LayoutFrameNumber(0, 1, 0.0f, width, text));
    EXPECT_FALSE(PZView::LayoutFrameNumber(-1, 120, 0.0f, width, text));
}

// A frame set whose display model is being made is not drawn: the pass reports success, sends
// its text to the library's information handler and counts nothing.
TEST(ViewDraw, ABlockedFrameSetKeepsThePictureAndSendsItsText)
{
    std::unique_ptr<PZTrovikAPIInstance> instance(MakeOwnInstance());
    ASSERT_NE(instance, nullptr);
    auto* handler = new RecordingInfoHandler;
    instance->SetInfoHandler(handler);
    PZView view(4);
    view.SetViewManager(instance->GetDisplayManager()->GetViewManager());
    view.SetViewport(0, 0, 8, 8);
    auto* frameSet = new PZFrameSet;
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, frameSet->CreateFrame());
    view.AddFrameSet(frameSet);
    EXPECT_FALSE(view.IsCurrentFrameSetBlocked());

    frameSet->SetGeneratingDisplayModel(true);
    EXPECT_TRUE(view.IsCurrentFrameSetBlocked());
    EXPECT_TRUE(view.Draw(false, false));
    EXPECT_EQ(view.GetDrawCount(), 0);
    EXPECT_FALSE(view.IsDrawComplete());
    ASSERT_EQ(handler->lines.size(), 1u);
    EXPECT_NE(handler->lines[0].find("Drawing of frame set was blocked"), std::string::npos);

    // Once generated, the pass goes on (and needs a render context to draw).
    frameSet->SetGeneratingDisplayModel(false);
    EXPECT_FALSE(view.Draw(false, false));
    EXPECT_EQ(handler->lines.size(), 1u);
    view.RemoveFrameSetByID(frameSet->GetID());
}

// Once an animation step is stored, the pass shows it without drawing the frame set, until the
// view takes a new change stamp.
TEST(ViewDraw, TheFlipbookShowsStoredStepsUntilAStampChanges)
{
    PictureView picture(16, 16);
    if (!picture.ready)
        GTEST_SKIP() << "no off-screen OpenGL context";
    if (!PZFlipbookAnimation::IsSupported(&picture.gl))
        GTEST_SKIP() << "no framebuffer objects";
    PZView& view = picture.view;
    auto* frameSet = new CountingFrameSet;
    frameSet->SetNumFrames(2);
    frameSet->SetFrame(0, frameSet->CreateFrame());
    frameSet->SetFrame(1, frameSet->CreateFrame());
    view.AddFrameSet(frameSet);
    PZAnimationControl& animation = *view.GetAnimationControl();
    animation.SetView(&view);
    animation.SetNumAnimationFrames(0);
    animation.AddAnimationFrame(PZAnimationFrame(0, 0));
    animation.AddAnimationFrame(PZAnimationFrame(0, 1));
    animation.SetAnimationRunning(true);
    ASSERT_TRUE(view.GetDrawContext()->GetFlipbookAnimation()->Enable(&picture.gl, true));

    ASSERT_TRUE(view.Draw(true, false));   // the first pass always draws
    ASSERT_TRUE(view.Draw(true, false));   // records step 0
    EXPECT_EQ(frameSet->draws, 2);
    EXPECT_FALSE(view.GetDrawContext()->GetFlipbookAnimation()->IsRecording());
    ASSERT_TRUE(view.Draw(true, false));   // shows the stored step
    ASSERT_TRUE(view.Draw(true, false));
    EXPECT_EQ(frameSet->draws, 2);
    EXPECT_EQ(view.GetDrawCount(), 4);
    view.Touch();
    ASSERT_TRUE(view.Draw(true, false));
    EXPECT_EQ(frameSet->draws, 3);

    animation.SetAnimationRunning(false);
    animation.SetNumAnimationFrames(0);
    animation.SetView(nullptr);
    view.RemoveFrameSetByID(frameSet->GetID());
}

// A fringe model seen from the front with its legend, the information box, the fixed axis
// cross and a drop shadow behind it.
TEST(ViewDraw, AFringeModelWithLegendInfoBoxAxisCrossAndShadow)
{
    WithModelPicture(160, 120, [](PZView& view) {
        view.GetViewSettings().GetAxisCross().SetBoxSize(50, 50);
        view.GetViewSettings().GetDropShadow().SetEnabled(true);
        view.GetViewSettings().GetDropShadow().SetPlaneMode(0);
        view.GetViewSettings().GetInfoBox().SetUserMode(true);
        view.GetViewSettings().GetInfoBox().SetCustomText("Fringe");
        view.GetViewSettings().GetInfoBox().SetWidth(60);
        // Seen from the front and above, so the shadow lies on the floor below the model.
        view.GetNavigationHandler()->LookAt(PZVector(1.5f, -5.0f, 5.0f), PZVector(1.5f, 1.5f, 0.0f), PZVector(0, 0, 1));
        ASSERT_TRUE(view.Draw(true, false));
        EXPECT_TRUE(reference_image::MatchesReference("view_fringe_model", 160, 120));
    });
}

// The planes the drop shadow leaves in the frame set's clip planes after each switch and draw:
// the model plane only while both the shadow and clip model are on, never the shadow-model plane.
TEST(ViewDraw, TheShadowLeavesOnlyTheModelPlaneWhileClipModelIsOn)
{
    struct Step
    {
        bool shadow, clipModel;
        int planes;
    };
    const std::vector<std::vector<Step>> orders = {
        {{true, true, 1}, {true, false, 0}, {true, true, 1}, {false, true, 0}},
        {{true, true, 1}, {false, true, 0}, {false, false, 0}, {true, true, 1}, {false, false, 0}},
    };
    for (const std::vector<Step>& order : orders)
    {
        ModelPicture scene(160, 120);
        ASSERT_TRUE(scene.model.generated);
        if (!scene.picture.ready)
            GTEST_SKIP() << "no off-screen OpenGL context";
        PZView& view = scene.picture.view;
        PZDropShadow& shadow = view.GetViewSettings().GetDropShadow();
        shadow.SetPlaneMode(0);
        view.GetNavigationHandler()->LookAt(PZVector(1.5f, -5.0f, 5.0f), PZVector(1.5f, 1.5f, 0.0f), PZVector(0, 0, 1));
        PZClipPlaneManager* planes = scene.model.frameSet->GetClipPlaneManager();
        ASSERT_NE(planes, nullptr);
        for (const Step& step : order)
        {
            SCOPED_TRACE(testing::Message() << "shadow " << step.shadow << ", clip model " << step.clipModel);
            shadow.SetEnabled(step.shadow);
            shadow.SetClipModel(step.clipModel);
            ASSERT_TRUE(view.Draw(true, false));
            ASSERT_EQ(planes->GetNumClipPlanes(), step.planes);
            for (int i = 0; i < planes->GetNumClipPlanes(); ++i)
                EXPECT_TRUE(planes->GetClipPlane(i)->IsEnabled());
        }
    }
}

// A shadow with clip model draws without an OpenGL error: the library's trace file, where the
// shadow's blur program reports errors it drains, stays free of them, and none is left over.
TEST(ViewDraw, TheShadowWithClipModelDrawsWithoutOpenGLErrors)
{
    const std::string trace = testing::TempDir() + "shadow_trace.txt";
    std::remove(trace.c_str());
    const PZString previous = PZGetTraceFileName();
    PZSetTraceFileName(PZString(trace.c_str()));
    for (int method : {PZDropShadow::FRAMEBUFFER_OBJECT, PZDropShadow::COPY_FRAMEBUFFER})
        for (bool clipShadowModel : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "method " << method << ", clip shadow model " << clipShadowModel);
            ModelPicture scene(160, 120);
            ASSERT_TRUE(scene.model.generated);
            if (!scene.picture.ready)
                GTEST_SKIP() << "no off-screen OpenGL context";
            PZView& view = scene.picture.view;
            PZDropShadow& shadow = view.GetViewSettings().GetDropShadow();
            shadow.SetEnabled(true);
            shadow.SetPlaneMode(0);
            shadow.SetRenderMethod(method);
            shadow.SetClipModel(true);
            shadow.SetClipShadowModel(clipShadowModel);
            view.GetNavigationHandler()->LookAt(PZVector(1.5f, -5.0f, 5.0f), PZVector(1.5f, 1.5f, 0.0f), PZVector(0, 0, 1));
            for (int draw = 0; draw < 2; ++draw)
                ASSERT_TRUE(view.Draw(true, false));
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
    PZSetTraceFileName(previous);
    std::ifstream in(trace);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written.find("OpenGL error"), std::string::npos) << written;
}

// An opaque plot over the whole view hides the model, the texts and the logo; the border stays.
TEST(ViewDraw, AFullViewPlotLeavesOnlyPlotsAndTheBorder)
{
    WithModelPicture(64, 48, [](PZView& view) {
        auto* plot = new PZPlot;
        plot->SetRelativePlacement(PZRect(-1.0f, -1.0f, 1.0f, 1.0f));
        plot->SetBackgroundAlpha(255);
        plot->SetBackgroundColor(PZColorByte(230, 230, 230));
        view.AddPlot(plot);
        view.SetShowBorder(true);
        ASSERT_TRUE(view.Draw(true, false));
        EXPECT_TRUE(reference_image::MatchesReference("view_full_plot", 64, 48));
    });
}

// What hooks and the drop shadow leave behind: the switches are unknown again, but the pass
// still knows its viewport, projection and open 2D level.
TEST(ViewDraw, ForgettingTheSwitchesKeepsViewportProjectionAndTwoDLevels)
{
    ScopedRecorder recorder;
    AlwaysCurrentContext gl;
    PZDrawContext context;
    context.SetRenderContext(&gl);
    ASSERT_TRUE(context.SetViewport(0, 0, 40, 30, 1));
    const float rect[4] = {-1, -1, 1, 1};
    ASSERT_TRUE(context.SetProjection(0.5f, 20.0f, true, rect, 1));
    context.SetZoomFactor(2.0f);
    ASSERT_TRUE(context.Begin2DDrawing());
    context.EnableLighting(true);

    context.ForgetSwitches();
    EXPECT_FALSE(context.IsLightingEnabled());
    EXPECT_EQ(context.GetViewport()[2], 40);
    EXPECT_EQ(context.GetViewport()[3], 30);
    EXPECT_EQ(context.Get2DNestingLevel(), 1);
    // The 2D level closes onto the perspective projection it opened on.
    ASSERT_TRUE(context.End2DDrawing());
    float nearValue = 0, farValue = 0;
    context.GetNearFar(nearValue, farValue);
    EXPECT_FLOAT_EQ(nearValue, 0.5f);
    EXPECT_FLOAT_EQ(farValue, 20.0f);
    EXPECT_TRUE(context.IsPerspective());
    EXPECT_FLOAT_EQ(context.GetZoomFactor(), 2.0f);
    context.SetRenderContext(nullptr);
}
