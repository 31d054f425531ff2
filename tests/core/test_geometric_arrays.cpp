#include "API/core/PZOGeometricArrays.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace
{

PZVectorArray Vectors(std::initializer_list<PZVector> values)
{
    PZVectorArray a;
    for (const auto& v : values)
        a.AddGrow(v);
    return a;
}

void ExpectNear(const PZVector& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(VectorArray, StorageAndCopies)
{
    PZVectorArray a;
    for (int i = 0; i < 10; ++i)
        a.AddGrow(PZVector(float(i), 0, 0));
    EXPECT_EQ(a.GetCapacity(), 12);
    PZVectorArray b;
    b.Alloc(0, 3, false);
    b = a;   // capacity, count and vectors, but its own grow step
    EXPECT_EQ(b.GetCapacity(), 12);
    EXPECT_EQ(b.GetGrowStep(), 3);
    EXPECT_TRUE(b == a);
    b.SetAt(0, 0, 0, 1e-9f);
    EXPECT_TRUE(b != a);   // exact comparison
    const PZVector more[] = {{1, 2, 3}, {4, 5, 6}};
    ASSERT_TRUE(b.AddGrow(more, 2));
    EXPECT_EQ(b.GetCount(), 12);
    EXPECT_EQ(b.Find(PZVector(4, 5, 6)), 11);
    EXPECT_EQ(b.Find(PZVector(4, 5, 6.000001f), true), -1);
    EXPECT_EQ(b.Find(PZVector(4, 5, 6.000001f), false), 11);
    EXPECT_EQ(PZMakeVectorArray(PZVector(1, 1, 1)).GetCount(), 1);
}

TEST(VectorArray, SettingValuesAndComponents)
{
    PZVectorArray a;
    const float xyz[] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(a.SetValues(xyz, 2));
    const double dxyz[] = {7, 8, 9};
    ASSERT_TRUE(a.SetValues(dxyz, 1, 2));
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a[2], PZVector(7, 8, 9));
    PZFloatArray ys;
    for (float y : {-1.0f, -2.0f, -3.0f, -4.0f, -5.0f})
        ys.AddGrow(y);
    a.SetComponent(1, ys, -1, 0, 0);   // more floats than vectors: no more than the count
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a[0].y, -1.0f);
    EXPECT_EQ(a[2].y, -3.0f);
    a.SetComponent(2, ys, 1, 2, 4);
    EXPECT_EQ(a[2].z, -5.0f);

    PZVectorDArray d;
    ASSERT_TRUE(d.SetValues(a));
    EXPECT_EQ(d[2].z, -5.0);
    PZVectorArray back;
    ASSERT_TRUE(back.SetValues(d, 1, 0, 1));
    EXPECT_EQ(back[0], PZVector(4, -2, 6));
}

TEST(VectorArray, ArithmeticSkipsUndefinedVectors)
{
    PZVector undefined;
    undefined.SetUndefined();
    PZVectorArray a = Vectors({{1, 2, 3}, undefined});
    a.Scale(2);
    a.Translate(1, 0, 0);
    EXPECT_EQ(a[0], PZVector(3, 4, 6));
    EXPECT_TRUE(a[1].IsUndefined());
    EXPECT_EQ(a[1].x, FLT_MAX);
    EXPECT_EQ(a.FindUndefined(), 1);
    // The average divides by the defined vectors it summed.
    ExpectNear(a.GetAverage(), 3, 4, 6);
    ExpectNear(a.GetSum(), 3, 4, 6);
    ExpectNear(PZVectorArray().GetAverage(), 0, 0, 0);
    ExpectNear(a.GetAverage(2, 0), 0, 0, 0);
    ExpectNear(Vectors({{2, 0, 0}, {4, 2, 0}}).GetAverage(), 3, 1, 0);

    PZMatrix4 m;
    m.SetIdentity();
    m.Translate(0, 0, 10);
    PZVectorArray p = Vectors({{1, 1, 1}, {2, 2, 2}});
    PZVectorArray dirs = p;
    p.TransformPoints(m, 1, 0);
    dirs.TransformDirections(m);
    EXPECT_EQ(p[0], PZVector(1, 1, 1));
    EXPECT_EQ(p[1], PZVector(2, 2, 12));
    EXPECT_EQ(dirs[1], PZVector(2, 2, 2));
}

TEST(VectorArray, SortedIndicesByAxisOrder)
{
    const PZVectorArray a = Vectors({{1, 0, 2}, {0, 5, 1}, {0, 1, 1}});
    int* order = a.GetSortedIndices();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{2, 1, 0}));
    PZFree(order);
    const int zyx[] = {2, 1, 0};
    order = a.GetSortedIndices(zyx);
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{2, 1, 0}));
    PZFree(order);
}

TEST(VectorArray, Resample)
{
    const PZVectorArray line = Vectors({{0, 0, 0}, {10, 0, 0}});
    PZVectorArray even;
    ASSERT_TRUE(even.Resample(line, 3, true));
    ASSERT_EQ(even.GetCount(), 4);
    ExpectNear(even[1], 3.5f, 0, 0);
    ExpectNear(even[2], 6.5f, 0, 0);
    ExpectNear(even[3], 10, 0, 0);

    PZVectorArray spaced;
    ASSERT_TRUE(spaced.Resample(line, 4, false));
    ASSERT_EQ(spaced.GetCount(), 3);
    ExpectNear(spaced[1], 4, 0, 0);
    ExpectNear(spaced[2], 8, 0, 0);

    // Around a corner the distance is measured in a straight line from the last point.
    PZVectorArray corner;
    ASSERT_TRUE(corner.Resample(Vectors({{0, 0, 0}, {3, 0, 0}, {3, 10, 0}}), 5, false));
    ASSERT_EQ(corner.GetCount(), 3);
    ExpectNear(corner[1], 3, 4, 0);
    ExpectNear(corner[2], 3, 9, 0);

    // A step below the float resolution of the coordinates ends instead of looping.
    PZVectorArray far;
    ASSERT_TRUE(far.Resample(Vectors({{1e7f, 0, 0}, {1e7f + 10, 0, 0}}), 1e-6f, false));

    PZVectorArray single;
    ASSERT_TRUE(single.Resample(Vectors({{1, 2, 3}}), 1, true));
    EXPECT_EQ(single.GetCount(), 1);
    ASSERT_TRUE(single.Resample(PZVectorArray(), 1, true));
    EXPECT_EQ(single.GetCapacity(), 0);
}

TEST(VectorArray, Interpolate)
{
    PZVector undefined;
    undefined.SetUndefined();
    PZVectorArray r;
    ASSERT_TRUE(r.Interpolate(Vectors({{0, 0, 0}, {1, 1, 1}}), Vectors({{10, 20, 30}, undefined}), 0.5f));
    EXPECT_EQ(r[0], PZVector(5, 10, 15));
    EXPECT_TRUE(r[1].IsUndefined());
}

TEST(VectorDArray, TranslateAndTransform)
{
    PZVectorDArray d = PZMakeVectorDArray(PZVectorD(1, 2, 3));
    PZVectorD undefined;
    undefined.SetUndefined();
    d.AddGrow(undefined);
    d.Translate(1, 1, 1);
    EXPECT_EQ(d[0], PZVectorD(2, 3, 4));
    EXPECT_TRUE(d[1].IsUndefined());
    PZMatrix4D m;
    m.SetIdentity();
    m.Translate(1, 0, 0);
    d.TransformPoints(m, 0, 1);
    EXPECT_EQ(d[0], PZVectorD(3, 3, 4));
    d.Reverse();
    EXPECT_EQ(d[1], PZVectorD(3, 3, 4));
}

TEST(Matrix4Array, FillFindAndValues)
{
    PZMatrix4Array a;
    ASSERT_TRUE(a.Alloc(3, -1, true));
    a.SetIdentity();
    PZMatrix4 identity;
    identity.SetIdentity();
    EXPECT_EQ(a.Find(identity), 0);
    float values[32] = {};
    for (int k = 0; k < 16; ++k)
        values[16 + k] = float(k);
    ASSERT_TRUE(a.SetValues(values, 2, 2));
    EXPECT_EQ(a.GetCount(), 4);
    EXPECT_EQ(a[3].m[15], 15.0f);
    EXPECT_EQ(a.Find(a[3]), 3);
    EXPECT_EQ(a.Find(PZMatrix4(7.0f)), -1);
    ASSERT_TRUE(a.AddGrow(PZMatrix4(7.0f)));
    EXPECT_EQ(a.Find(PZMatrix4(7.0f)), 4);
}

} // namespace
