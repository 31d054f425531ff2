// Part-attribute records: setters with change reports, property access and groups, set
// attributes and the default colour tables.
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/drawing/PZOPartMaterial.h"
#include "API/display/PZOFrameSetSetAttributes.h"
#include "API/render/PZOMaterial.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Every report makes the frame set take one new stamp from the library-wide counter, and
// nothing else in these tests takes one: the stamp difference counts the reports.
struct Reports
{
    PZFrameSet* frameSet = new PZFrameSet;
    PZFrameSetPartAttributes record;
    Reports()
    {
        frameSet->AddRef();
        record.SetFrameSet(frameSet);
    }
    ~Reports() { frameSet->Release(); }
    unsigned int Count(const std::function<void()>& change)
    {
        const unsigned int before = frameSet->GetModificationStamp();
        change();
        const unsigned int after = frameSet->GetModificationStamp();
        return after - before;
    }
};
} // namespace

TEST(PartAttributes, SettersCompareStoreAndReportOnce)
{
    struct Case
    {
        const char* what;
        std::function<bool(PZFrameSetPartAttributes&)> set;
        bool result;
        unsigned int reports;
    };
    const float red[3] = {1.0f, 0.0f, 0.0f};
    const std::vector<Case> cases = {
        {"visible unchanged", [](auto& r) { return r.SetBool(PZ_PB_PA_VISIBLE, true); }, false, 0},
        {"visible changed", [](auto& r) { return r.SetBool(PZ_PB_PA_VISIBLE, false); }, true, 1},
        {"draw style", [](auto& r) { return r.SetInt(PZ_PI_PA_DRAW_STYLE, 3); }, true, 1},
        {"shrink factor", [](auto& r) { return r.SetFloat(PZ_PF_PA_SHRINK_FACTOR, 0.5f); }, true, 1},
        {"contour colour", [](auto& r) { return r.SetColor(PZ_PC_PA_CONTOUR_SINGLE_COLOR, PZColorByte(1, 2, 3)); }, true, 1},
        {"material colour unchanged", [&](auto& r) { return r.SetMaterialColor(PZ_PC_PA_DIFFUSE_FRONT, red); }, true, 0},
        {"alpha", [](auto& r) { return r.SetInt(PZ_PI_PA_ALPHA_FRONT, 200); }, true, 1},
        {"tile factor zero", [](auto& r) { return r.SetFloat(PZ_PF_PA_TX_TILE_FACTOR, 0.0f); }, true, 1},
        {"wrap clamp", [](auto& r) { return r.SetBool(PZ_PB_PA_TX_TEXTURE_TILE, false); }, true, 1},
        {"wrong type", [](auto& r) { return r.SetInt(PZ_PB_PA_VISIBLE, 0); }, false, 0},
        {"coordinate box", [](auto& r) {
             const float lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2};
             return r.SetCoordBox(lo, hi);
         }, true, 2},
    };
    for (const Case& c : cases)
    {
        Reports reports;
        bool result = false;
        EXPECT_EQ(reports.Count([&] { result = c.set(reports.record); }), c.reports) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
    Reports reports;
    const int materialCount = reports.record.m_material.changeCount;
    reports.record.SetFloat(PZ_PF_PA_TX_TILE_FACTOR, -1.0f);
    reports.record.SetBool(PZ_PB_PA_TX_TEXTURE_TILE, false);
    reports.record.SetInt(PZ_PI_PA_SHININESS_FRONT, 50);
    EXPECT_FLOAT_EQ(reports.record.m_texture.tileFactor, 4.0f);   // refused
    EXPECT_EQ(reports.record.m_texture.wrapMode, 10496);
    EXPECT_FALSE(reports.record.IsTextureTiled());
    EXPECT_EQ(reports.record.m_material.changeCount, materialCount + 1);
}

TEST(PartAttributes, PartColorPropertySetsFrontAmbientAndDiffuse)
{
    Reports reports;
    PZPropertyValue value(PZ_PC_PA_PART_COLOR);
    value.SetColor(PZColorByte(0, 128, 255));
    bool notHandled = true;
    EXPECT_EQ(reports.Count([&] { EXPECT_TRUE(reports.record.ApplyProperty(value, &notHandled)); }), 2u);
    EXPECT_FALSE(notHandled);
    for (const float* c : {reports.record.m_material.ambientFront, reports.record.m_material.diffuseFront})
    {
        EXPECT_FLOAT_EQ(c[0], 0.0f);
        EXPECT_NEAR(c[1], 0.502f, 1e-3f);
        EXPECT_FLOAT_EQ(c[2], 1.0f);
    }
    PZPropertyValue box(PZ_PV_PA_TX_TEXTURE_COORD_BOX_MIN);
    box.SetVector(PZVector(1, 1, 1));
    EXPECT_FALSE(reports.record.ApplyProperty(box, &notHandled));
    EXPECT_TRUE(notHandled);
    PZPropertyValue image(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME);
    image.SetString(PZString("nowhere"));
    EXPECT_FALSE(reports.record.ApplyProperty(image));
    EXPECT_EQ(reports.record.GetTextureImage(), nullptr);
}

TEST(PartAttributes, DefaultColorsAndMaterial)
{
    PZFrameSetPartAttributes record;
    EXPECT_FLOAT_EQ(record.m_material.diffuseFront[0], 1.0f);
    EXPECT_FLOAT_EQ(record.m_material.diffuseFront[1], 0.0f);
    record.SetDefaults(9);
    EXPECT_FLOAT_EQ(record.m_material.diffuseFront[0], 0.0f);
    EXPECT_FLOAT_EQ(record.m_material.diffuseFront[1], 1.0f);

    // Alpha is half of the 0..1 scale, not 127 on it.
    PZMaterial material;
    PZGetDefaultMaterial(1, material);
    EXPECT_FLOAT_EQ(material.m_frontDiffuse[1], 1.0f);
    EXPECT_FLOAT_EQ(material.m_frontDiffuse[3], 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(material.m_frontSpecular[3], 127.0f / 255.0f);
    EXPECT_EQ(material.m_frontShininess, 10);

    // Round trip through a material keeps the alpha byte.
    PZFrameSetPartAttributes other;
    PZSetPartMaterial(other.m_material, material);
    EXPECT_EQ(other.m_material.alphaFront, 127);
}

TEST(PartAttributes, PropertyGroupOrderAndRoundTrip)
{
    PZFrameSetPartAttributes record;
    record.SetIDs(7, 3);
    record.SetInt(PZ_PI_PA_LINE_WIDTH, 4);
    PZPropertyGroupAPI group;
    ASSERT_TRUE(record.GetPropertyGroup(group, 11, PZ_PA_OWNER_CUT_PLANE));
    EXPECT_EQ(group.GetClassType(), PZ_CT_PART_ATTRIBUTES);
    ASSERT_GE(group.GetNumContexts(), 4);
    EXPECT_EQ(group.GetContext(0), 11);
    EXPECT_EQ(group.GetContext(1), PZ_PA_OWNER_CUT_PLANE);
    EXPECT_EQ(group.GetContext(2), 3);
    EXPECT_EQ(group.GetContext(3), 7);

    std::vector<int> expected;
    for (int id = 16001; id <= 16024; ++id)
        expected.push_back(id);
    expected.insert(expected.end(), {16050, 16051});
    for (int id = 16025; id <= 16049; ++id)
        expected.push_back(id);
    expected.push_back(16052);
    for (int id = 16100; id <= 16116; ++id)
        expected.push_back(id);
    std::vector<int> ids;
    for (int i = 0; i < group.GetNumProperties(); ++i)
        ids.push_back(group.GetProperty(i)->GetID());
    EXPECT_EQ(ids, expected);

    PZFrameSetPartAttributes copy;
    group.RemoveProperties(PZ_PV_PA_TX_TEXTURE_COORD_BOX_MIN);
    group.SetVector(PZ_PV_PA_TX_TEXTURE_COORD_BOX_MAX, PZVector(5, 6, 7));
    copy.m_texture.coordBoxMin[0] = -2.0f;
    EXPECT_TRUE(copy.ApplyPropertyGroup(group));
    EXPECT_EQ(copy.m_general.lineWidth, 4);
    EXPECT_FLOAT_EQ(copy.m_texture.coordBoxMin[0], -2.0f);   // the group had no minimum
    EXPECT_FLOAT_EQ(copy.m_texture.coordBoxMax[2], 7.0f);
    EXPECT_FLOAT_EQ(copy.m_material.ambientFront[0], 1.0f);
}

TEST(PartAttributes, ResultPointsAndMatrix)
{
    PZFrameSetPartAttributes record;
    float m[16];
    EXPECT_FALSE(record.GetTransformationMatrix(m));
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    EXPECT_FLOAT_EQ(m[1], 0.0f);
    PZIntArray points;
    for (int v : {9, 2, 5})
        points.AddGrow(v);
    EXPECT_FALSE(record.m_resultPoints.IsResultPointHidden(3));
    ASSERT_TRUE(record.m_resultPoints.SetResultPoints(&points));
    EXPECT_TRUE(record.m_resultPoints.IsResultPointHidden(3));
    EXPECT_FALSE(record.m_resultPoints.IsResultPointHidden(9));
}

TEST(SetAttributes, DefaultColorsPackedColorAndGroups)
{
    EXPECT_EQ(PZGetDefaultSetColor(13), PZColorByte(255, 0, 0));
    EXPECT_EQ(PZGetDefaultSetColor(5), PZColorByte(198, 113, 113));
    EXPECT_EQ(PZGetDefaultSetColor(-3), PZColorByte(255, 0, 0));

    PZFrameSetSetAttributes record;
    EXPECT_EQ(record.GetColor(), PZColorByte(255, 0, 0));
    record.SetColor(0x030201);
    EXPECT_EQ(record.GetColor(), PZColorByte(1, 2, 3));

    PZPropertyGroup group;
    group.SetColor(PZ_PC_SE_SET_COLOR, PZColorByte(10, 20, 30), false);
    group.SetColor(PZ_PC_SE_SET_COLOR, PZColorByte(40, 50, 60), false);
    EXPECT_TRUE(record.ApplyPropertyGroup(group));
    EXPECT_EQ(record.GetColor(), PZColorByte(40, 50, 60));

    record.SetSetID(8);
    PZPropertyGroupAPI out;
    ASSERT_TRUE(record.GetPropertyGroup(out, 4));
    EXPECT_EQ(out.GetClassType(), PZ_CT_SET_ATTRIBUTES);
    EXPECT_EQ(out.GetContext(0), 4);
    EXPECT_EQ(out.GetContext(1), 8);
    EXPECT_EQ(out.GetColor(PZ_PC_SE_SET_COLOR, PZColorByte()), PZColorByte(40, 50, 60));
}
