// A new display model of the case: the views that show it release their fonts' glyph lists (and
// build them again on the next text), the other views keep theirs.
#include "postprocessor/model/HYViewCase.h"

#include "API/display/PZOFrameSetManager.h"
#include "API/render/PZOBitmapFont.h"
#include "API/view/PZODisplayManager.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"

#include "tests/support/ScopedRecorder.h"
#include "tests/support/own_instance.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ViewCaseGlyphs, OnlyViewsShowingTheCaseReleaseTheirGlyphLists)
{
    std::unique_ptr<PZTrovikAPIInstance> instance(MakeOwnInstance());
    ASSERT_TRUE(instance);
    PZDisplayManager* display = instance->GetDisplayManager();

    auto* shown = new HYViewCase;
    shown->SetID(11);
    shown->SetParent(display->GetFrameSetManager());
    auto* other = new PZFrameSet;
    other->SetID(12);
    PZView* views[3] = {new PZView(1), new PZView(2), new PZView(3)};
    views[0]->AddFrameSet(shown);
    views[1]->AddFrameSet(other);
    views[2]->AddFrameSet(other);
    views[2]->AddFrameSet(shown);
    for (PZView* view : views)
    {
        ASSERT_GE(display->GetViewManager()->AddView(view), 0);
        // An off-screen context of its own, which the view's draw context deletes.
        auto* pbuffer = new PZRenderContextWin;
        if (!pbuffer->CreatePBuffer(nullptr, nullptr, 64, 64))
        {
            delete pbuffer;
            GTEST_SKIP() << "no off-screen OpenGL context";
        }
        view->SetRenderContext(pbuffer);
    }

    ScopedRecorder recorder;
    // Two glyphs in font 0 and one in font 5 of every view.
    auto useText = [&](PZView* view) {
        ASSERT_TRUE(view->GetDrawContext()->MakeCurrent());
        view->GetDrawContext()->GetFont(0)->DrawString("A7");
        view->GetDrawContext()->GetFont(5)->DrawString("A");
    };
    for (PZView* view : views)
        useText(view);
    const int built = recorder.Count(PZRecordingDrawSeam::GEN_LISTS);
    ASSERT_EQ(built, 9);

    recorder.recorder.Clear();
    // Regenerated while view 2 draws: its context is current again afterwards.
    ASSERT_TRUE(views[1]->GetDrawContext()->MakeCurrent());
    ASSERT_TRUE(shown->OnDisplayModelGenerated());
    EXPECT_EQ(PZGetCurrentRenderContext(), views[1]->GetDrawContext()->GetRenderContext());
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::DELETE_LISTS), 6);   // views 1 and 3
    // The next text builds them again there; view 2 still has its own.
    recorder.recorder.Clear();
    useText(views[1]);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::GEN_LISTS), 0);
    useText(views[0]);
    useText(views[2]);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::GEN_LISTS), 6);
}
