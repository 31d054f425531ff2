#include "postprocessor/access/ModelHelpers.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOVector.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"

#include <gtest/gtest.h>

namespace {

// A model whose first part holds the given nodes (none: a part without nodes).
class ModelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = new PZDataFEMModel;
        model->AddRef();
    }
    void TearDown() override { model->Release(); }

    void AddPart(std::initializer_list<PZVector> points, bool withNodes = true)
    {
        auto* geometry = new PZDataFEMGeometry;
        auto* part = new PZDataFEMPart;
        if (withNodes)
        {
            auto* nodes = new PZNodes;
            for (const PZVector& p : points)
                nodes->AddNode(p);
            part->SetNodes(nodes);
        }
        geometry->AddPart(part);
        model->SetGeometry(geometry);
    }

    PZDataFEMModel* model = nullptr;
};

TEST_F(ModelFixture, CopiesCoordinatesWithAndWithoutMatrix)
{
    AddPart({PZVector(1, 2, 3), PZVector(-4, 5, 0.5f)});
    PZFloatArray plain;
    ASSERT_TRUE(CopyNodeCoordinates(model, nullptr, plain));
    ASSERT_EQ(plain.GetCount(), 6);
    const float want[] = {1, 2, 3, -4, 5, 0.5f};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(plain[i], want[i]);

    // A quarter turn about z, then a translation in row 3.
    PZMatrix4 m;
    m.SetIdentity();
    float* e = m.m;
    e[0] = 0; e[1] = 1; e[4] = -1; e[5] = 0;
    e[12] = 10; e[13] = 20; e[14] = 30;
    PZFloatArray moved;
    ASSERT_TRUE(CopyNodeCoordinates(model, &m, moved));
    ASSERT_EQ(moved.GetCount(), 6);
    const float wantMoved[] = {10 - 2, 20 + 1, 33, 10 - 5, 20 - 4, 30.5f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(moved[i], wantMoved[i]) << i;
}

TEST_F(ModelFixture, NoCoordinatesToCopy)
{
    PZFloatArray out;
    out.AddGrow(7.0f);
    EXPECT_FALSE(CopyNodeCoordinates(nullptr, nullptr, out));
    EXPECT_FALSE(CopyNodeCoordinates(model, nullptr, out));   // no geometry
    model->SetGeometry(new PZDataFEMGeometry);
    EXPECT_FALSE(CopyNodeCoordinates(model, nullptr, out));   // a geometry without parts
    AddPart({}, false);
    EXPECT_FALSE(CopyNodeCoordinates(model, nullptr, out));   // a part without nodes
    AddPart({});
    EXPECT_FALSE(CopyNodeCoordinates(model, nullptr, out));   // no nodes
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out[0], 7.0f);
}

TEST_F(ModelFixture, TransformationsFoundThenCreated)
{
    EXPECT_EQ(GetOrCreateTransformations(nullptr, 3), nullptr);
    PZDataTransformations* created = GetOrCreateTransformations(model, 3);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetID(), 3);
    EXPECT_EQ(model->GetNumTransformations(), 1);
    EXPECT_EQ(created->GetRefCount(), 1);   // held by the model only
    EXPECT_EQ(GetOrCreateTransformations(model, 3), created);
    EXPECT_EQ(model->GetNumTransformations(), 1);
    PZDataTransformations* other = GetOrCreateTransformations(model, 8);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, created);
    EXPECT_EQ(model->GetNumTransformations(), 2);
    EXPECT_EQ(model->GetTransformationsByID(8), other);
}

}  // namespace
