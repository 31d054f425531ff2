// The postprocessor's FEM model with its result label record, and its element block with float
// user properties.
#include "postprocessor/model/HYDataFEMModel.h"

#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"

#include "tests/support/QuietErrorsTest.h"
#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

TEST(FEMModel, AFreshModelLabelsResultPointsWithoutPositions)
{
    HYDataFEMModel model;
    EXPECT_EQ(model.GetLabelKind(), HY_LABEL_RESULT_POINTS);
    EXPECT_EQ(model.GetResultTexts().GetCount(), 0);
    EXPECT_EQ(model.GetLabelTexts().GetCount(), 0);
    EXPECT_EQ(model.GetResultPointPositions(), nullptr);
    EXPECT_EQ(model.GetResultPointElements(), nullptr);
    EXPECT_TRUE(model.GetResultTitle().IsEmpty());
}

TEST(FEMModel, AllocatingTextsReplacesOrDropsThePositions)
{
    HYDataFEMModel model;
    model.GetResultTexts().AddGrow("old");
    ASSERT_TRUE(model.AllocateResultTexts(4, true));
    EXPECT_EQ(model.GetResultTexts().GetCount(), 0);
    EXPECT_GE(model.GetResultTexts().GetCapacity(), 4);
    ASSERT_NE(model.GetResultPointPositions(), nullptr);
    model.GetResultPointPositions()->AddGrow(PZVector(1, 2, 3));
    ASSERT_TRUE(model.AllocateResultTexts(2, true));
    EXPECT_EQ(model.GetResultPointPositions()->GetCount(), 0);   // new, empty arrays
    ASSERT_TRUE(model.AllocateResultTexts(2, false));
    EXPECT_EQ(model.GetResultPointPositions(), nullptr);
    EXPECT_EQ(model.GetResultPointElements(), nullptr);
    // The results model's names forward to the same record.
    EXPECT_TRUE(model.SetTextCount(3, true));
    EXPECT_NE(model.GetResultPointElements(), nullptr);
    EXPECT_EQ(&model.GetNodeTexts(), &model.GetResultTexts());
}

TEST(FEMModel, ALoaderGoesOnWithoutTextsWhenTheyCannotBeSized)
{
    HYDataFEMModel model;
    ScopedAllocationFailure disarm;
    FailAllocationsFrom(1u << 20);
    PZStringArray& texts = model.BeginLabelledResult(HY_LABEL_NODES, 1 << 20, false, 42, "Nodal result");
    DisarmAllocationFailure();
    EXPECT_EQ(texts.GetCount(), 0);
    EXPECT_EQ(texts.GetCapacity(), 0);
    EXPECT_EQ(model.GetLabelKind(), HY_LABEL_NODES);
    EXPECT_EQ(model.GetResultIdentifier(), 42);
    EXPECT_EQ(~model.GetResultTitle(), std::string("Nodal result"));
}

TEST(FEMModel, ItemCountsFollowTheFirstPart)
{
    HYDataFEMModel model;
    EXPECT_EQ(model.GetLabelItemCount(HY_LABEL_NODES), -1);
    auto* geometry = new PZDataFEMGeometry;
    auto* part = new PZDataFEMPart;
    auto* nodes = new PZNodes;
    for (int i = 0; i < 6; ++i)
        nodes->AddNode(PZVector(float(i), 0, 0));
    part->SetNodes(nodes);
    auto* elements = new HYDataFEMElements;
    ASSERT_TRUE(elements->Allocate(2, 7, true, false, false, 0, 0, true));
    elements->SetElementTypeRaw(0, 4);   // a quadrilateral and a triangle
    elements->SetElementTypeRaw(1, 3);
    elements->SetElementNodeStart(1, 4);
    part->SetElements(elements);
    geometry->AddPart(part);
    model.SetGeometry(geometry);
    EXPECT_EQ(model.GetLabelItemCount(HY_LABEL_NODES), 6);
    EXPECT_EQ(model.GetLabelItemCount(HY_LABEL_ELEMENTS), 2);
    EXPECT_EQ(model.GetLabelItemCount(HY_LABEL_ELEMENT_NODES), 7);
    EXPECT_EQ(model.GetLabelItemCount(HY_LABEL_RESULT_POINTS), -1);
}

TEST(FEMModel, ElementAxesComeFromTheUnrotatedAxisAndAngleResults)
{
    HYDataFEMModel model;
    HYElementAxes axes;
    EXPECT_FALSE(model.GetResultPointInfo(0, axes));
    // Axis x and the angles for two elements; element 1 has an x axis only.
    auto add = [&](int id, bool vectors) {
        auto* part = new PZDataPartElementResult;
        for (int e = 0; e < 2; ++e)
            if (vectors)
            {
                auto* axis = new PZDataElementResult3D;
                axis->AddValue(PZVector(0, 0, 0), PZVector(float(e + 1), 0, 0));
                part->Add3DResult(axis);
            }
            else
            {
                auto* angle = new PZDataElementResult1D;
                angle->AddValue(PZVector(0, 0, 0), 30.0f);
                part->Add1DResult(e == 0 ? angle : (delete angle, nullptr));
            }
        auto* result = new PZDataElementResult;
        result->m_id = PZIntPair(id, 0);
        result->AddPart(part);
        model.AddElementResult(result);
    };
    add(HY_UNROTATED_AXIS_X_ID, true);
    add(HY_ROTATION_ANGLE_ID, false);
    ASSERT_TRUE(model.GetElementAxes(1, axes));
    ASSERT_NE(axes.axes[0], nullptr);
    EXPECT_FLOAT_EQ(axes.axes[0]->GetValue(0).x, 2.0f);
    EXPECT_EQ(axes.axes[1], nullptr);
    EXPECT_EQ(axes.angles, nullptr);
    ASSERT_TRUE(model.GetResultPointInfo(0, axes));
    ASSERT_NE(axes.angles, nullptr);
    EXPECT_FLOAT_EQ(axes.angles->GetValue(0), 30.0f);
    EXPECT_FALSE(model.GetResultPointInfo(5, axes));
}

TEST(FEMElements, UserPropertiesGetOneFloatPerElement)
{
    HYDataFEMElements elements;
    EXPECT_STREQ(elements.GetClassName(), "HYDataFEMElemen");
    ASSERT_TRUE(elements.Allocate(5, 20, true, true, false, 123, 3, true));
    for (int k = 0; k < 3; ++k)
    {
        ASSERT_NE(elements.GetUserPropertyFloats(k), nullptr);
        EXPECT_EQ(elements.GetUserPropertyFloats(k)->GetCount(), 5);
        EXPECT_NE(elements.GetUserPropertyArray(k), nullptr);
    }
    elements.Free();
    EXPECT_EQ(elements.GetUserPropertyFloats(0), nullptr);
    EXPECT_EQ(elements.GetNumElements(), 0);
    // More than three properties are cut to three.
    ASSERT_TRUE(elements.Allocate(2, 4, false, false, false, 0, 7, true));
    EXPECT_NE(elements.GetUserPropertyFloats(2), nullptr);
    EXPECT_EQ(elements.GetUserPropertyFloats(3), nullptr);
}

using FEMElementsFailure = QuietErrorsTest;

TEST_F(FEMElementsFailure, AFailedAllocationLeavesNoElements)
{
    // Every allocation of the block in turn fails until one allocation pass gets through.
    ScopedAllocationFailure disarm;
    bool succeeded = false;
    for (int n = 1; n < 40 && !succeeded; ++n)
    {
        HYDataFEMElements elements;
        FailAllocationAfter(n);
        succeeded = elements.Allocate(50, 200, true, true, true, 0, 3, true);
        DisarmAllocationFailure();
        if (!succeeded)
        {
            EXPECT_EQ(elements.GetNumElements(), 0) << n;
            EXPECT_EQ(elements.GetCapacity(), 0) << n;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(elements.GetUserPropertyFloats(k), nullptr) << n;
        }
        else
            EXPECT_GT(n, 6);
    }
    EXPECT_TRUE(succeeded);
}

TEST_F(FEMElementsFailure, AFloatArrayThatCannotBeMadeIsAskedForAgain)
{
    // The float arrays are made when first asked for: a failure then answers null and keeps the
    // elements; the next ask makes the array, zeros for every element.
    HYDataFEMElements elements;
    ASSERT_TRUE(elements.Allocate(50, 200, true, true, false, 0, 3, true));
    ScopedAllocationFailure disarm;
    FailAllocationAfter(1);
    EXPECT_EQ(elements.GetUserPropertyFloats(1), nullptr);
    DisarmAllocationFailure();
    EXPECT_EQ(elements.GetNumElements(), 50);
    PZFloatArray* floats = elements.GetUserPropertyFloats(1);
    ASSERT_NE(floats, nullptr);
    ASSERT_EQ(floats->GetCount(), 50);
    EXPECT_FLOAT_EQ((*floats)[49], 0.0f);
    EXPECT_EQ(elements.GetUserPropertyFloats(1), floats);
    // A new allocation drops the old arrays: the next ask sees the new element count.
    ASSERT_TRUE(elements.Allocate(4, 16, true, true, false, 0, 3, true));
    ASSERT_NE(elements.GetUserPropertyFloats(1), nullptr);
    EXPECT_EQ(elements.GetUserPropertyFloats(1)->GetCount(), 4);
}
