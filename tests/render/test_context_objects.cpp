// Display lists, buffer objects, framebuffers and the flipbook of a draw context on an
// off-screen context: pictures against references, and the lifetime of every OpenGL object.
#include "API/render/PZOContextObjects.h"
#include "API/render/PZODisplayLists.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOFlipbook.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZORenderContextWin.h"
#include "API/render/PZOShader.h"

#include "tests/support/ReferenceImage.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

namespace {

using reference_image::Compare;
using reference_image::MatchesReference;
using reference_image::ReadBackRGB;

constexpr int kSize = 32;

// A render context that says it is stereo (EGL pbuffers never are).
class StereoPBuffer : public PZRenderContextWin
{
public:
    void MarkStereo() { m_stereo = true; }
};

class ContextObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = new PZRenderContextWin;
        if (!m_context->CreatePBuffer(nullptr, nullptr, kSize, kSize))
        {
            delete m_context;
            m_context = nullptr;
            GTEST_SKIP() << "no off-screen OpenGL context";
        }
        m_draw.SetRenderContext(m_context);
        ASSERT_TRUE(m_draw.MakeCurrent());
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        Clear();
    }

    static void Clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    static void FullQuad()
    {
        glColor3ub(255, 255, 255);
        glRectf(-1, -1, 1, 1);
    }

    static int LitPixels()
    {
        const reference_image::Picture picture = ReadBackRGB(kSize, kSize);
        int lit = 0;
        for (size_t i = 0; i < picture.rgb.size(); i += 3)
            lit += picture.rgb[i] > 128;
        return lit;
    }

    // A slanted quad in two colours: something with edges a renderer can get wrong.
    static constexpr float kQuad[12] = {-0.8f, -0.2f, 0, 0.1f, -0.9f, 0, 0.8f, 0.3f, 0, -0.2f, 0.85f, 0};
    static void Picture()
    {
        glColor3ub(200, 60, 30);
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i)
            glVertex3fv(kQuad + 3 * i);
        glEnd();
        glColor3ub(20, 180, 90);
        glBegin(GL_TRIANGLES);
        glVertex2f(-1, 1), glVertex2f(-0.4f, 1), glVertex2f(-1, 0.2f);
        glEnd();
    }

    PZRenderContextWin* m_context = nullptr;   // owned by the draw context
    PZDrawContext m_draw;
};

TEST_F(ContextObjects, PolygonStipplesLetThroughTheirShareOfPixels)
{
    // Pattern 0 comes after another pattern: the software rasteriser ignores an all-zero first
    // pattern of a fresh context (OpenGL itself holds it, as the read-back shows).
    for (int k : {8, 0, 16})
    {
        Clear();
        m_draw.ResetStateCache(true);
        m_draw.SetPolygonStipple(k);
        FullQuad();
        GLubyte mask[128];
        glGetPolygonStipple(mask);
        int bits = 0;
        for (GLubyte b : mask)
            bits += __builtin_popcount(b);
        EXPECT_EQ(bits, k * 64);
        EXPECT_EQ(LitPixels(), k * kSize * kSize / 16) << "stipple " << k;
        if (k == 8)
        {
            EXPECT_TRUE(MatchesReference("stipple_8", kSize, kSize));
        }
    }
    m_draw.SetPolygonStipple(99);
    Clear();
    FullQuad();
    EXPECT_EQ(LitPixels(), kSize * kSize);
}

TEST_F(ContextObjects, QuadFromBufferObjectsEqualsTheImmediateQuad)
{
    glColor3ub(200, 60, 30);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
        glVertex3fv(kQuad + 3 * i);
    glEnd();
    const reference_image::Picture immediate = ReadBackRGB(kSize, kSize);
    EXPECT_TRUE(MatchesReference("slanted_quad", kSize, kSize));

    Clear();
    PZVBOSet set;
    ASSERT_TRUE(set.SetLayout(m_context, false, false, false));
    ASSERT_TRUE(set.SetData(m_context, 4, 1, GL_STATIC_DRAW_ARB, kQuad));
    glColor3ub(200, 60, 30);
    ASSERT_TRUE(set.Draw(m_context));
    EXPECT_TRUE(Compare(immediate, ReadBackRGB(kSize, kSize)));

    // Mapped and filled in place, interleaved with normals: the same picture.
    Clear();
    PZVBOSet interleaved;
    ASSERT_TRUE(interleaved.SetLayout(m_context, true, true, false));
    ASSERT_TRUE(interleaved.SetData(m_context, 4, 1, GL_DYNAMIC_DRAW_ARB));
    float *v = nullptr, *n = nullptr;
    int vGap = 0, nGap = 0;
    ASSERT_TRUE(interleaved.MapInterleaved(m_context, &v, &vGap, &n, &nGap, nullptr, nullptr));
    EXPECT_EQ(vGap, 3);
    for (int i = 0; i < 4; ++i, v += 3 + vGap, n += 3 + nGap)
        v[0] = kQuad[3 * i], v[1] = kQuad[3 * i + 1], v[2] = 0, n[0] = 0, n[1] = 0, n[2] = 1;
    ASSERT_TRUE(interleaved.Unmap(m_context));
    glColor3ub(200, 60, 30);
    ASSERT_TRUE(interleaved.DrawInterleaved(m_context));
    EXPECT_TRUE(Compare(immediate, ReadBackRGB(kSize, kSize)));

    // Points are stored but not drawn; no primitives clears the counts.
    ASSERT_TRUE(set.SetData(m_context, 1, 3, GL_STATIC_DRAW_ARB, kQuad));
    EXPECT_FALSE(set.Draw(m_context));
    EXPECT_FALSE(set.SetData(m_context, 3, 0, GL_STATIC_DRAW_ARB));
    EXPECT_EQ(set.GetNumAllocated(), 0);
    EXPECT_TRUE(set.Release(m_context));
    EXPECT_TRUE(interleaved.Release(m_context));
}

TEST_F(ContextObjects, ReplacingTheRenderContextDeletesEveryObjectOfTheOldOne)
{
    const PZOGLExtensions* e = m_context->GetExtensions();
    // Display lists and textures in a frame-set record and in the draw context's own array.
    ASSERT_TRUE(m_draw.AddFrameSetDisplayLists(5));
    ASSERT_TRUE(m_draw.SelectFrameSetDisplayLists(5));
    PZFrameSetDisplayLists* record = m_draw.GetCurrentFrameSetDisplayLists();
    ASSERT_TRUE(record->m_compiledLists.SetNumLists(2));
    ASSERT_TRUE(record->m_compiledLists.GenerateAll());
    ASSERT_TRUE(record->m_imageTextures.SetNumLists(2));
    ASSERT_TRUE(record->m_imageTextures.GenerateAll());
    ASSERT_TRUE(m_draw.GetDisplayLists()->SetNumLists(1));
    ASSERT_TRUE(m_draw.GetDisplayLists()->GenerateAll());
    std::vector<GLuint> lists = {record->m_compiledLists.GetName(0), record->m_compiledLists.GetName(1),
                                 m_draw.GetDisplayLists()->GetName(0)};
    std::vector<GLuint> textures = {record->m_imageTextures.GetName(0), record->m_imageTextures.GetName(1)};
    for (int i = 0; i < 2; ++i)
        record->m_imageTextures.Use(i);   // a texture name exists once bound
    // A part's buffers, a framebuffer context object, a shader program, the flipbook.
    auto* frameSet = new PZFrameSetCtxObj(5);
    ASSERT_TRUE(m_draw.AddFrameSetCtxObj(frameSet));
    ASSERT_TRUE(frameSet->SetNumParts(m_context, 1));
    auto* set = new PZVBOSet;
    ASSERT_TRUE(frameSet->GetPart(0)->AddVBOSet(set));
    ASSERT_TRUE(set->SetLayout(m_context, false, true, false));
    ASSERT_TRUE(set->SetData(m_context, 3, 1, GL_STATIC_DRAW_ARB, kQuad, kQuad));
    auto* framebuffer = new PZTwoTextureFramebufferContext(7, "two");
    ASSERT_TRUE(m_draw.AddContextObject(framebuffer));
    ASSERT_TRUE(framebuffer->Create(m_context, PZIntPair(16, 8)));
    EXPECT_TRUE(framebuffer->IsValid());
    textures.push_back(framebuffer->GetTexture(0));
    textures.push_back(framebuffer->GetTexture(1));
    auto* program = new PZShaderProgram(1, "colour");
    program->SetFragmentShaderSource(new PZShaderSource(PZShaderSource::FRAGMENT, "colour", "void main() { gl_FragColor = vec4(1.0); }\n"));
    ASSERT_TRUE(program->Assemble(m_context));
    ASSERT_TRUE(m_draw.GetShaderPrograms()->Add(program));
    const GLuint programHandle = program->GetProgramHandle();
    ASSERT_TRUE(m_draw.GetFlipbookAnimation()->Setup(m_context, 2, 8, 8));
    textures.push_back(m_draw.GetFlipbookAnimation()->GetFrame(1)->GetName());

    auto alive = [&]() {
        int n = 0;
        for (GLuint list : lists)
            n += glIsList(list) == GL_TRUE;
        for (GLuint texture : textures)
            n += glIsTexture(texture) == GL_TRUE;
        n += e->glIsBufferARB(1) == GL_TRUE;   // the only buffers were made here: names 1 and 2
        n += e->glIsBufferARB(2) == GL_TRUE;
        n += e->glIsProgram(programHandle) == GL_TRUE;
        n += e->glIsFramebufferEXT(1) == GL_TRUE;
        n += e->glIsFramebufferEXT(2) == GL_TRUE;
        return n;
    };
    ASSERT_EQ(alive(), 3 + 5 + 2 + 1 + 2);

    auto* other = new PZRenderContextWin;
    ASSERT_TRUE(other->CreatePBuffer(nullptr, nullptr, 8, 8));
    PZRenderContext* old = m_draw.SetRenderContext(other);
    ASSERT_EQ(old, m_context);
    EXPECT_EQ(m_draw.GetCurrentFrameSetDisplayLists(), nullptr);
    EXPECT_EQ(m_draw.FindFrameSetCtxObj(5), nullptr);
    EXPECT_FALSE(framebuffer->IsValid());
    EXPECT_EQ(m_draw.GetFlipbookAnimation()->GetNumFrames(), 0);
    EXPECT_TRUE(m_draw.GetDisplayLists()->IsEmpty());
    EXPECT_EQ(m_draw.GetDisplayLists()->GetNumLists(), 1);
    ASSERT_TRUE(old->MakeCurrent());
    EXPECT_EQ(alive(), 0);
    delete old;
}

TEST_F(ContextObjects, ListArraysAndRecords)
{
    PZRecordingDrawSeam seam;
    PZDrawSeam* previous = PZSetDrawSeam(&seam);
    PZDisplayListArray lists;
    EXPECT_TRUE(lists.GenerateAll());   // nothing to make
    ASSERT_TRUE(lists.SetNumLists(3));
    ASSERT_TRUE(lists.GenerateAll());
    EXPECT_EQ(seam.Count(PZRecordingDrawSeam::GEN_LISTS), 1);
    EXPECT_EQ(lists.GetName(1), lists.GetName(0) + 1);
    EXPECT_EQ(lists.GetName(2), lists.GetName(0) + 2);
    lists.SetVersion(1, 42);
    EXPECT_TRUE(lists.SetNumLists(3));   // the same count keeps everything
    EXPECT_EQ(lists.GetVersion(1), 42);
    EXPECT_EQ(lists.AddList(), 3);
    EXPECT_EQ(lists.GetName(3), 0u);
    lists.DeleteAll();
    EXPECT_EQ(seam.Count(PZRecordingDrawSeam::DELETE_LISTS), 3);   // one per named list
    EXPECT_TRUE(lists.IsEmpty());
    EXPECT_EQ(lists.GetVersion(1), -1);

    EXPECT_TRUE(m_draw.AddFrameSetDisplayLists(1));
    EXPECT_TRUE(m_draw.AddFrameSetDisplayLists(2));
    EXPECT_FALSE(m_draw.AddFrameSetDisplayLists(1));
    EXPECT_FALSE(m_draw.FindFrameSetDisplayLists(1)->m_partTextures.IsDisplayList());
    ASSERT_TRUE(m_draw.SelectFrameSetDisplayLists(2));
    EXPECT_FALSE(m_draw.SelectFrameSetDisplayLists(3));
    EXPECT_EQ(m_draw.GetCurrentFrameSetDisplayLists()->GetFrameSetID(), 2);

    ASSERT_TRUE(m_draw.AddContextObject(new PZContextObject(4, "plain")));
    ASSERT_TRUE(m_draw.AddContextObject(new PZTwoTextureFramebufferContext(4, "two")));
    EXPECT_EQ(m_draw.FindContextObjectIndex(4, -1), 0);
    EXPECT_EQ(m_draw.FindContextObjectIndex(4, 199), 1);
    EXPECT_EQ(m_draw.FindContextObject(5, -1), nullptr);
    PZSetDrawSeam(previous);

    // A framebuffer context of no size, or a record sized without its context current, changes nothing.
    PZTwoTextureFramebufferContext empty(1, "empty");
    EXPECT_FALSE(empty.Create(m_context, PZIntPair(0, 0)));
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(empty.BeginRender(m_context, false));
    PZFrameSetCtxObj frameSet(1);
    m_context->ReleaseCurrent();
    EXPECT_FALSE(frameSet.SetNumParts(m_context, 2));
    EXPECT_EQ(frameSet.GetNumParts(), 0);
}

TEST_F(ContextObjects, FlipbookFramesAreValidForTheirStamp)
{
    PZFlipbookAnimation& flipbook = *m_draw.GetFlipbookAnimation();
    ASSERT_TRUE(flipbook.Setup(m_context, 2, kSize, kSize));
    EXPECT_TRUE(flipbook.IsEnabled());
    const GLuint first = flipbook.GetFrame(0)->GetName();

    Picture();
    const reference_image::Picture drawn = ReadBackRGB(kSize, kSize);
    Clear();
    ASSERT_TRUE(flipbook.BeginRecord(m_context, 0, 7));
    EXPECT_TRUE(flipbook.IsRecording());
    Clear();
    Picture();
    ASSERT_TRUE(flipbook.EndRecord(m_context, false));
    EXPECT_TRUE(flipbook.IsFrameValid(0, 7));
    EXPECT_FALSE(flipbook.IsFrameValid(0, 8));
    EXPECT_FALSE(flipbook.IsFrameValid(1, 0));   // never recorded

    // The recorded picture comes back over whatever the window shows.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(flipbook.ShowFrame(m_context, 0, false));
    EXPECT_TRUE(Compare(drawn, ReadBackRGB(kSize, kSize)));
    // The lamp shows in the top right corner, bright for even frames.
    ASSERT_TRUE(flipbook.ShowFrame(m_context, 0, true));
    const reference_image::Picture lamp = ReadBackRGB(kSize, kSize);
    const uint8_t* centre = &lamp.rgb[3 * size_t((kSize - 12) * kSize + kSize - 12)];
    EXPECT_GT(centre[0], 180);
    EXPECT_LT(centre[1], 100);

    // The same setup keeps the textures and only asks for new pictures.
    ASSERT_TRUE(flipbook.Setup(m_context, 2, kSize, kSize));
    EXPECT_EQ(flipbook.GetFrame(0)->GetName(), first);
    EXPECT_TRUE(flipbook.FrameNeedsUpdate(0));
    EXPECT_FALSE(flipbook.IsFrameValid(0, 7));

    // Keep size: another size changes nothing; no frames releases and disables.
    flipbook.SetKeepSize(true);
    EXPECT_TRUE(flipbook.UpdateSize(m_context, 16, 16));
    int w = 0, h = 0;
    flipbook.GetSize(w, h);
    EXPECT_EQ(w, kSize);
    EXPECT_TRUE(flipbook.SetNumFrames(m_context, 0));
    EXPECT_FALSE(flipbook.IsEnabled());
    EXPECT_EQ(flipbook.GetNumFrames(), 0);

    // A size OpenGL cannot hold fails the setup, leaving it released and disabled.
    EXPECT_FALSE(flipbook.Setup(m_context, 1, 1 << 20, 1 << 20));
    EXPECT_FALSE(flipbook.IsEnabled());
    EXPECT_EQ(flipbook.GetNumFrames(), 0);
}

TEST_F(ContextObjects, StereoContextRefusesTheFlipbook)
{
    PZFlipbookAnimation& flipbook = *m_draw.GetFlipbookAnimation();
    ASSERT_TRUE(flipbook.Enable(m_context, true));
    auto* stereo = new StereoPBuffer;
    ASSERT_TRUE(stereo->CreatePBuffer(nullptr, nullptr, 8, 8));
    stereo->MarkStereo();
    EXPECT_FALSE(PZFlipbookAnimation::IsSupported(stereo));
    EXPECT_FALSE(flipbook.Enable(stereo, true));
    delete m_draw.SetRenderContext(stereo);   // attaching it switches the flipbook off
    EXPECT_FALSE(flipbook.IsEnabled());
}

}  // namespace
