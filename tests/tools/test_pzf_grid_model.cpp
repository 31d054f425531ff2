// The grid model file read back in every form: block counts, node positions, connectivity and
// sampled values against the analytic field, states scaled by their time.
#include "tools/pzf_grid_model.h"

#include "tests/files/temp_folder.h"
#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class PZFGridModel : public QuietErrorsTest
{
};

TEST_F(PZFGridModel, ReadsBackInEveryForm)
{
    TempFolder folder;
    const int n = 6;
    const int m = n + 1;
    for (const char* form : {"ascii", "binary", "compressed"})
    {
        SCOPED_TRACE(form);
        PZFGridOptions options;
        options.n = n;
        options.states = 3;
        options.binary = std::string(form) != "ascii";
        options.compressed = std::string(form) == "compressed";
        options.nodeIDs = true;
        options.elementIDs = true;
        options.displacement = true;
        options.path = folder.File(std::string("grid_") + form + ".pzf");
        std::string error;
        ASSERT_TRUE(PZFWriteGrid(options, &error)) << error;

        PZFParser parser(nullptr, options.path.c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr));
        EXPECT_EQ(parser.GetNumBlocks(PZF_RESULTS), 6);
        auto* nodes = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
        auto* elements = static_cast<PZFElementBlock*>(parser.FindBlock(PZF_ELEMENTS, 1));
        auto* scalar = static_cast<PZFTrovikScalarBlock*>(parser.FindBlock(PZF_TROVIKSCALAR, 1));
        auto* states = static_cast<PZFTrovikStateInfoBlock*>(parser.FindBlock(PZF_TROVIKSTATEINFO, 1));
        ASSERT_TRUE(nodes && elements && scalar && states && parser.FindBlock(PZF_TROVIKGEOMETRY, 1) &&
                    parser.FindBlock(PZF_TROVIKDISPLACEMENT, 1));
        ASSERT_TRUE(nodes->ReadBlock() && elements->ReadBlock() && scalar->ReadBlock() && states->ReadBlock());
        ASSERT_EQ(nodes->GetNumItems(), m * m * m);
        EXPECT_EQ(nodes->GetNodeIndex(m * m * m), m * m * m - 1);
        ASSERT_EQ(elements->GetNumElementGroups(), 1);
        EXPECT_EQ(elements->GetElementGroup(0)->elementType, 9);
        EXPECT_EQ(elements->GetNumElements(), n * n * n);
        EXPECT_EQ(elements->GetElementID(n * n * n - 1), n * n * n);
        // The last hexahedron's first and last corners.
        const int* last = elements->GetElementGroup(0)->connectivity.GetData() + 8 * (n * n * n - 1);
        const int b = ((n - 1) * m + (n - 1)) * m + (n - 1);
        EXPECT_EQ(last[0], b);
        EXPECT_EQ(last[7], b + m * m + m);
        ASSERT_EQ(states->GetNumStates(), 3);
        EXPECT_EQ(states->GetStateAt(2)->referenceValue, 3.0f);

        for (int s = 0; s < 3; ++s)
        {
            auto* values = static_cast<PZFResultBlock*>(parser.FindBlock(PZF_RESULTS, scalar->GetResultBlockID(s, 0)));
            ASSERT_NE(values, nullptr);
            ASSERT_TRUE(values->ReadBlock());
            ASSERT_EQ(values->GetNumResults(), m * m * m);
            EXPECT_EQ(values->GetMapToBlockID(PZF_PER_NODE), 1);
            for (int p : {0, 1, m + 3, m * m * 2 + m * 5 + 4, m * m * m - 1})
            {
                const int i = p % m, j = (p / m) % m, k = p / (m * m);
                const PZVector& at = nodes->GetNodes()[p];
                const double tolerance = options.binary ? 1e-7 : 1e-6;
                EXPECT_NEAR(at.x, double(i) / n, tolerance);
                EXPECT_NEAR(at.z, double(k) / n, tolerance);
                const double field = std::sin(3.0 * i / n) * std::cos(2.0 * j / n) + double(k) / n;
                // Binary keeps the float; text goes through six significant digits.
                EXPECT_NEAR(values->Get1DResults()[p], (s + 1) * field, options.binary ? 1e-6 : 2e-5) << p;
            }
        }
    }
}

TEST_F(PZFGridModel, RefusesBadOptions)
{
    TempFolder folder;
    PZFGridOptions options;
    options.n = 0;
    options.path = folder.File("bad.pzf");
    std::string error;
    EXPECT_FALSE(PZFWriteGrid(options, &error));
    EXPECT_FALSE(error.empty());
    options.n = 2;
    options.path = folder.File("missing/dir/x.pzf");
    EXPECT_FALSE(PZFWriteGrid(options, &error));
}

} // namespace
