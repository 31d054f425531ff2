// The annotation manager (IDs, counts, deletion, drawing, property groups, change stamps) and
// the primitive manager's passes.
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOAnnotation.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/drawing/PZOPrimitive.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZORenderContextWin.h"
#include "API/display/PZOSelection.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A note that records what the manager asks of it.
class CountingNote : public PZAnnotationNote
{
public:
    explicit CountingNote(int category = 0, bool inView = true) : m_inView(inView) { SetCategory(category); }
    void Draw(PZDrawContext*, PZView*, PZFrame*) override { ++draws; }
    bool IsInView(const PZVector&, const PZVector&, const PZPartitioner*, PZView*) override
    {
        ++asked;
        return m_inView;
    }
    int draws = 0;
    int asked = 0;

private:
    bool m_inView;
};

class UnwrittenKind : public PZAnnotationNote
{
public:
    int GetTypeID() const override { return 4; }
};

PZPropertyGroupAPI* NewGroup(int id, int type)
{
    auto* group = new PZPropertyGroupAPI;
    group->AddRef();
    group->SetClassType(PZ_CT_ANNOTATION);
    group->SetContext(0, 1);
    group->SetContext(1, id);
    group->SetContext(2, type);
    return group;
}

class Manager : public ::testing::Test
{
protected:
    void SetUp() override { frameSet->AddRef(); }
    void TearDown() override { frameSet->Release(); }
    PZAnnotationManager& manager() { return *frameSet->GetAnnotationManager(); }

    PZFrameSet* frameSet = new PZFrameSet;
};

TEST_F(Manager, GivesTheLowestFreeIDs)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(manager().AddAnnotation(new PZAnnotationNote), i);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(manager().GetAnnotation(i)->GetID(), i);
    EXPECT_TRUE(manager().RemoveAnnotation(1));
    EXPECT_FALSE(manager().RemoveAnnotation(1));
    ASSERT_EQ(manager().AddAnnotation(new PZAnnotationLine), 2);
    EXPECT_EQ(manager().GetAnnotation(2)->GetID(), 1);
    EXPECT_EQ(manager().GetAnnotation(2)->GetManager(), &manager());
    PZIntArray only;
    only.AddGrow(0);
    only.AddGrow(99);   // an index outside the list is passed over
    EXPECT_EQ(manager().FindIndexByID(1, &only), -1);
    EXPECT_EQ(manager().FindIndexByID(1), 2);
}

TEST_F(Manager, CountsAndDeletesByTypeAndCategory)
{
    std::vector<PZAnnotation*> kinds = {new PZAnnotationAngle, new PZAnnotationNote, new PZAnnotationDistance,
                                        new PZAnnotationAngle, new PZAnnotationDistance};
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        kinds[i]->SetCategory(i % 2 ? 7 : 0);
        manager().AddAnnotation(kinds[i]);
    }
    struct Case
    {
        int type, category, count;
    };
    for (const Case& c : {Case{-1, -1, 5}, Case{2, -1, 2}, Case{0, 7, 2}, Case{5, 0, 1}, Case{1, 0, 0}})
        EXPECT_EQ(manager().GetNumAnnotations(c.type, c.category), c.count) << c.type << " " << c.category;

    manager().DeleteAnnotations(5, -1);
    ASSERT_EQ(manager().GetNumAnnotations(), 3);
    EXPECT_EQ(manager().GetAnnotation(0)->GetTypeID(), 1);
    EXPECT_EQ(manager().GetAnnotation(1)->GetTypeID(), 2);
    EXPECT_EQ(manager().GetAnnotation(1)->GetID(), 2);
    EXPECT_EQ(manager().GetAnnotation(2)->GetID(), 4);
    manager().DeleteAnnotations(-1, -1);
    EXPECT_EQ(manager().GetNumAnnotations(), 0);
}

TEST_F(Manager, DrawsVisibleAnnotationsAndOffersThemTheViewVolume)
{
    auto* shown = new CountingNote;
    auto* hidden = new CountingNote;
    auto* outside = new CountingNote(0, false);
    hidden->SetVisible(false);
    for (PZAnnotation* a : {static_cast<PZAnnotation*>(shown), static_cast<PZAnnotation*>(hidden),
                            static_cast<PZAnnotation*>(outside)})
        manager().AddAnnotation(a);
    PZRenderContextWin gl;
    PZDrawContext context;
    // Without a projection there is no view volume: everything visible is drawn unasked.
    manager().Draw(&context, nullptr, nullptr);
    EXPECT_EQ(shown->draws, 1);
    EXPECT_EQ(outside->draws, 1);
    EXPECT_EQ(shown->asked + outside->asked, 0);

    if (!gl.CreatePBuffer(nullptr, nullptr, 8, 8))
        GTEST_SKIP() << "no off-screen OpenGL context on this machine";
    gl.SetAutoDelete(false);
    context.SetRenderContext(&gl);
    ASSERT_TRUE(context.MakeCurrent());
    const float rect[4] = {-1, 1, -1, 1};
    ASSERT_TRUE(context.SetProjection(1, 100, true, rect, 1));
    manager().Draw(&context, nullptr, nullptr);
    EXPECT_EQ(shown->draws, 2);
    EXPECT_EQ(shown->asked, 1);
    EXPECT_EQ(outside->draws, 1);
    EXPECT_EQ(outside->asked, 1);
    EXPECT_EQ(hidden->draws + hidden->asked, 0);
}

TEST_F(Manager, AppliesGroupsByIDAndType)
{
    PZPropertyGroupAPI* note = NewGroup(4, 1);
    note->SetString(PZ_PS_AN_NOTE_TEXT, "first");
    note->SetColor(PZ_PC_AN_LABEL_BACKGROUND_COLOR, PZColorByte(51, 102, 255));
    ASSERT_TRUE(manager().ApplyProperties(*note));
    note->SetString(PZ_PS_AN_NOTE_TEXT, "second");
    ASSERT_TRUE(manager().ApplyProperties(*note));
    ASSERT_EQ(manager().GetNumAnnotations(), 1);
    auto* applied = static_cast<PZAnnotationNote*>(manager().GetAnnotation(0));
    EXPECT_EQ(applied->GetID(), 4);
    EXPECT_STREQ(~applied->GetNoteText(), "second");
    const float* background = applied->GetLabelStyle().colors[1];
    EXPECT_FLOAT_EQ(background[0], 0.2f);
    EXPECT_FLOAT_EQ(background[2], 1.0f);
    EXPECT_FLOAT_EQ(background[3], 1.0f);

    // An existing ID ignores the type; a new one needs a known type.
    PZPropertyGroupAPI* sameID = NewGroup(4, 0);
    sameID->SetString(PZ_PS_AN_NAME, "renamed");
    sameID->SetString(PZ_PS_AN_LINE_TEXT, "not a note's");
    EXPECT_TRUE(manager().ApplyProperties(*sameID));
    EXPECT_STREQ(~applied->GetName(), "renamed");
    for (int type : {0, 4, 6, -2})
    {
        PZPropertyGroupAPI* unknown = NewGroup(9, type);
        EXPECT_FALSE(manager().ApplyProperties(*unknown)) << type;
        unknown->Release();
    }
    EXPECT_EQ(manager().GetNumAnnotations(), 1);
    note->Release();
    sameID->Release();
}

TEST_F(Manager, CollectsGroupsInOrderAndAppliesThemBack)
{
    auto* angle = new PZAnnotationAngle;
    angle->SetName("corner");
    angle->AddHyperlink("a");
    angle->AddHyperlink("b");
    angle->SetLineWidth(3);
    angle->SetArcPosition(40);
    PZAnnotationAnchor anchor;
    anchor.SetType(PZ_ANCHOR_NODE);
    anchor.SetPartItem(PZPartItemKey(1, 2, 3, 4, 5, 6));
    anchor.SetPosition(PZVector(1, 2, 3));
    angle->SetCentreAnchor(anchor);
    PZLabelStyle style;
    style.font = 57;   // kept; the label drawer falls back to font 0 for it
    angle->SetLabelStyle(style);
    manager().AddAnnotation(angle);
    auto* note = new PZAnnotationNote;
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(note->AddHyperlink("link"));
    manager().AddAnnotation(note);

    PZPropertyGroupAPI list;
    ASSERT_TRUE(manager().GetProperties(list, 8));
    ASSERT_EQ(list.GetNumGroups(), 2);
    const PZPropertyGroupAPI& group = *list.GetGroup(0);
    EXPECT_EQ(group.GetClassType(), PZ_CT_ANNOTATION);
    EXPECT_EQ(group.GetContext(0), 8);
    EXPECT_EQ(group.GetContext(1), 0);
    EXPECT_EQ(group.GetContext(2), 5);
    std::vector<int> ids;
    for (int i = 0; i < group.GetNumProperties(); ++i)
        ids.push_back(group.GetProperty(i)->GetID());
    std::vector<int> expected = {20001, 20002, 20003, 20010, 20011, 20011, 20012, 20004,
                                 20005, 20006, 20007, 20008, 20009, 20013};
    for (int id = 20090; id <= 20112; ++id)
        expected.push_back(id);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(list.GetGroup(1)->CountProperties(PZ_PS_AN_HYPERLINK), 10000);

    PZFrameSet* other = new PZFrameSet;
    other->AddRef();
    PZAnnotationManager& copy = *other->GetAnnotationManager();
    for (int g = 0; g < list.GetNumGroups(); ++g)
        ASSERT_TRUE(copy.ApplyProperties(*list.GetGroup(g)));
    PZPropertyGroupAPI again;
    ASSERT_TRUE(copy.GetProperties(again, 8));
    ASSERT_EQ(again.GetNumGroups(), 2);
    for (int g = 0; g < 2; ++g)
    {
        ASSERT_EQ(again.GetGroup(g)->GetNumProperties(), list.GetGroup(g)->GetNumProperties());
        for (int i = 0; i < list.GetGroup(g)->GetNumProperties(); ++i)
            EXPECT_EQ(*again.GetGroup(g)->GetProperty(i), *list.GetGroup(g)->GetProperty(i)) << i;
    }
    auto* back = static_cast<PZAnnotationAngle*>(copy.GetAnnotation(0));
    EXPECT_EQ(back->GetCentreAnchor().GetPartItem(), PZPartItemKey(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(back->GetLabelStyle().font, 57);
    other->Release();

    // A kind the format has no type for cannot be written.
    manager().AddAnnotation(new UnwrittenKind);
    PZPropertyGroupAPI refused;
    EXPECT_FALSE(manager().GetProperties(refused, 8));
}

TEST_F(Manager, EverySetterButAddHyperlinkGivesANewStamp)
{
    auto* note = new PZAnnotationNote;
    auto* distance = new PZAnnotationDistance;
    auto* angle = new PZAnnotationAngle;
    auto* line = new PZAnnotationLine;
    for (PZAnnotation* a : {static_cast<PZAnnotation*>(note), static_cast<PZAnnotation*>(distance),
                            static_cast<PZAnnotation*>(angle), static_cast<PZAnnotation*>(line)})
        manager().AddAnnotation(a);
    const PZAnnotationAnchor anchor;
    const std::vector<std::function<void()>> setters = {
        [&] { note->SetName("n"); },          [&] { note->SetCategory(2); },
        [&] { note->SetVisible(false); },     [&] { note->SetComment("c"); },
        [&] { note->SetCreationTime("t"); },  [&] { note->SetLabelStyle(PZLabelStyle()); },
        [&] { note->SetID(30); },             [&] { note->SetAnchor(anchor); },
        [&] { note->SetNoteType(1); },        [&] { note->SetNoteText("x"); },
        [&] { distance->SetShowDistance(false); }, [&] { distance->SetEndAnchor(anchor); },
        [&] { distance->SetPrefix("p"); },    [&] { distance->SetLineColor(PZColorByte(1, 2, 3)); },
        [&] { angle->SetLineWidth(4); },      [&] { angle->SetArcPosition(10); },
        [&] { angle->SetShowInDegrees(true); }, [&] { angle->SetCentreAnchor(anchor); },
        [&] { line->SetLineWidth(3); },       [&] { line->SetLineText("l"); },
        [&] { manager().RemoveAnnotation(30); },
    };
    for (size_t i = 0; i < setters.size(); ++i)
    {
        const unsigned int before = frameSet->GetModificationStamp();
        setters[i]();
        EXPECT_NE(frameSet->GetModificationStamp(), before) << i;
    }
    const unsigned int before = frameSet->GetModificationStamp();
    line->AddHyperlink("h");
    EXPECT_EQ(frameSet->GetModificationStamp(), before);
}

// A primitive that counts what the manager asks of it.
class CountingPrimitive : public PZPrimitive
{
public:
    void Draw(PZDrawContext*, PZView*, PZFrameSet*, const float* matrix) override
    {
        ++draws;
        EXPECT_EQ(matrix, nullptr);
    }
    bool IsInView(const PZVector&, const PZVector&, const PZPartitioner*, PZView*) override
    {
        ++asked;
        return true;
    }
    void Update(PZFrameSet*) override { ++updates; }
    int draws = 0, asked = 0, updates = 0;
};

TEST(PrimitiveManager, PassesDrawOnlyWhatIsThere)
{
    PZRecordingDrawSeam seam;
    PZDrawSeam* previous = PZSetDrawSeam(&seam);
    PZDrawContext context;
    PZPrimitiveManager manager;
    manager.Draw(&context, nullptr, nullptr);
    manager.Update(nullptr);
    EXPECT_TRUE(seam.GetCalls().empty());

    auto* shown = new CountingPrimitive;
    auto* hidden = new CountingPrimitive;
    hidden->SetVisible(false);
    manager.GetPrimitives().Add(shown);
    manager.GetPrimitives().Add(hidden);
    EXPECT_EQ(manager.GetNumPrimitives(), 2);
    EXPECT_EQ(manager.GetNumPrimitives(0, 1), 0);
    manager.Update(nullptr);
    manager.Draw(&context, nullptr, nullptr);   // no projection: no planes, drawn unasked
    EXPECT_EQ(shown->updates + hidden->updates, 2);
    EXPECT_EQ(shown->draws, 1);
    EXPECT_EQ(shown->asked, 0);
    EXPECT_EQ(hidden->draws + hidden->asked, 0);
    PZSetDrawSeam(previous);

    PZPrimitive base;
    PZPropertyGroup result;
    result.SetInt(1, 1);
    PZVector hit;
    float distance = 0;
    EXPECT_FALSE(base.Pick(PZRaySpecification(), result, hit, distance));
}

} // namespace
