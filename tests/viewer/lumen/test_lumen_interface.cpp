// The viewer's PZF interface: a Lumen file's stored display settings become property groups,
// compared with one table of expected rows; the file's own groups win; the edge cases of trace
// start points, clipping lists, legends, backgrounds and the model extent; displacement scaling.
#include "viewer/lumen/PZAUInterfacePZFTrovik6.h"
#include "viewer/lumen/PZFLuBlocks.h"
#include "viewer/lumen/PZFLuParserPZF.h"

#include "tests/viewer/lumen_bytes.h"
#include "tests/pzf/pzf_test_support.h"

#include "API/core/PZOMatrix.h"
#include "API/data/PZODataMetaData.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/pzf/PZOPZFPropertiesBlock.h"
#include "API/pzf/PZOPZFSimpleBlocks.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{

// A record of size bytes (its size word first) with values poked at their byte offsets.
class Record
{
public:
    explicit Record(int size) : m_bytes(size_t(size), '\0') { Int(0, size); }
    Record& Int(int offset, int32_t value)
    {
        std::memcpy(&m_bytes[size_t(offset)], &value, 4);
        return *this;
    }
    Record& Float(int offset, float value)
    {
        std::memcpy(&m_bytes[size_t(offset)], &value, 4);
        return *this;
    }
    Record& Floats(int offset, std::initializer_list<float> values)
    {
        for (float v : values)
            Float(offset, v), offset += 4;
        return *this;
    }
    Record& Text(int offset, const std::string& text)
    {
        std::memcpy(&m_bytes[size_t(offset)], text.data(), text.size());
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

constexpr float kDefaultLegend[16][3] = {
    {0, 0, 255},   {0, 125, 255}, {0, 170, 255}, {0, 215, 255}, {0, 255, 255}, {0, 255, 195},
    {0, 255, 130}, {0, 255, 65},  {75, 255, 0},  {150, 255, 0}, {220, 255, 0}, {255, 255, 0},
    {255, 215, 0}, {255, 170, 0}, {255, 125, 0}, {255, 0, 0},
};

// The settings struct of the fixture: every field the conversion reads, with its own value.
Record SettingsStruct()
{
    Record s(1224);
    s.Int(4, 1).Int(8, 0).Int(12, 1).Int(20, 1).Int(24, 0).Int(28, 0).Int(32, 1).Int(40, 0).Int(44, 7).Int(48, 3);
    s.Floats(52, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5f, 0.5f, 0.5f});
    s.Floats(100, {1, 1, 1, 0, 0, 0, 0.2f, 0.2f, 0.2f}).Int(136, 1).Int(144, 2);
    s.Floats(148, {1, 1, 0, 0, 1, 1, 0.5f, 0, 0}).Int(184, 5).Text(192, "stress");
    s.Int(272, 1).Int(276, 0).Int(280, 1).Int(284, 0).Int(288, 2).Int(292, 1).Int(296, 3).Int(300, 0).Int(304, 1);
    s.Int(308, 0).Int(320, 1).Float(324, 10).Float(328, 30).Float(332, 0.5f).Float(336, 2);
    s.Floats(392, {0, 0, 10, 0, 0, 0, 0, 1, 0, 1, 2, 3}).Text(440, "hello").Float(520, 0.25f).Float(524, 0.75f);
    s.Int(608, 1).Text(612, "logo.png").Int(692, 2).Float(696, 0.25f).Float(700, 0.5f);
    s.Int(784, 1).Int(788, 30).Float(792, 0.5f).Float(796, 1.25f);
    s.Int(804, 1).Int(808, 2).Int(812, 0).Int(816, 1).Int(820, 0).Floats(824, {1, 0, 0, -2, 0, 1, 0, 3});
    s.Int(864, 1).Int(868, 0).Int(872, 1).Int(880, 0).Int(884, 1).Int(896, 1).Int(908, 4).Int(912, 6);
    s.Int(932, -1).Int(940, 500);
    s.Float(948, 1.5f).Int(952, 3).Int(956, 0).Int(960, 4).Int(968, 1).Int(976, 8).Int(988, 1);
    s.Floats(992, {0, 0, 1}).Int(1004, 2);
    for (int k = 0; k < 16; ++k)
        s.Floats(1008 + 12 * k, {kDefaultLegend[k][0], kDefaultLegend[k][1], kDefaultLegend[k][2]});
    for (int k = 0; k < 6; ++k)
        s.Int(1200 + 4 * k, k == 2 ? 0 : -1);
    return s;
}

Record PartAttributesRecord()
{
    Record r(220);
    r.Int(4, 5).Int(8, 1).Int(12, 0).Int(16, 1).Int(20, 1).Int(24, 0).Int(28, 1).Int(32, 0).Int(36, 1).Int(40, 0);
    r.Floats(48, {0, 0.5f, 1, 1, 0.5f, 0, 0, 0, 0, 0, 0, 0}).Float(96, 300).Int(100, 1).Float(104, 0.5f);
    r.Text(120, "wood.png").Int(200, 9).Int(204, 1).Int(208, 0).Int(212, 1).Int(216, 1);
    return r;
}

Record ScalarRecord()
{
    return Record(28).Float(4, -1).Float(8, 5).Int(12, 1).Float(20, 0).Float(24, 4);
}

Record VectorRecord(float scale)
{
    Record v(72);
    v.Float(4, scale).Int(8, 1).Float(12, 0.25f).Floats(16, {1, 0, 0}).Int(28, 2).Int(32, 0).Int(36, 1);
    return v.Float(40, 0.125f).Float(44, -5).Float(48, 5).Int(52, 1).Float(56, -1).Float(60, 1).Int(64, 0);
}

Record TraceRecord(std::initializer_list<int> counts, std::initializer_list<float> box)
{
    Record t(44);
    int offset = 8;
    for (int c : counts)
        t.Int(offset, c), offset += 4;
    return t.Floats(20, box);
}

std::string SettingsBlock(const Record& settings, int scalars, int vectors, float scale = 2.5f, int id = 1002)
{
    std::string data = settings.Bytes();
    for (int i = 0; i < scalars; ++i)
        data += ScalarRecord().Bytes();
    for (int i = 0; i < vectors; ++i)
        data += VectorRecord(scale).Bytes();
    return LumenBytes().Block(kSettingsCode, id, {1, scalars, vectors, 0}, data).bytes;
}

std::string ItemsBlock(int cutPlanes, const std::vector<Record>& traces, int isoSurfaces = 1)
{
    LumenBytes data;
    for (int m = 0; m < cutPlanes; ++m)
        data.CutPlane(float(m + 1));
    for (int k = 0; k < isoSurfaces; ++k)
        data.IsoSurface(2.5f);
    for (const Record& t : traces)
        data.Append(t.Bytes());
    return LumenBytes().Block(kItemsCode, 1001, {cutPlanes, isoSurfaces, int(traces.size()), 0, 0}, data.bytes).bytes;
}

std::string AttributesBlock(bool displacements = true)
{
    Record r = PartAttributesRecord();
    r.Int(16, displacements ? 1 : 0);
    return LumenBytes().Block(kPartAttributesCode, 0, {1}, r.Bytes(), 8).bytes;
}

// One text of a group's value, by the value's type.
std::string ValueText(const PZPropertyValue& value)
{
    char text[160];
    switch (value.GetType())
    {
    case PZ_PT_INT: return "i" + std::to_string(value.GetInt());
    case PZ_PT_BOOL: return value.GetBool() ? "true" : "false";
    case PZ_PT_FLOAT: std::snprintf(text, sizeof text, "f%g", double(value.GetFloat())); return text;
    case PZ_PT_STRING: return "s" + std::string(~value.GetString());
    case PZ_PT_RESULT_ID: return "r" + std::to_string(value.GetResultID().first) + "," + std::to_string(value.GetResultID().second);
    case PZ_PT_COLOR:
    {
        const PZColorByte c = value.GetColor();
        return "c" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
    }
    case PZ_PT_VECTOR:
    {
        const PZVector v = value.GetVector();
        std::snprintf(text, sizeof text, "v%g,%g,%g", double(v.x), double(v.y), double(v.z));
        return text;
    }
    case PZ_PT_MATRIX: return "matrix";
    }
    return "?";
}

// Every value of the root's sub-groups as "class [contexts] id value".
std::multiset<std::string> Rows(const PZPropertyGroup& root)
{
    std::multiset<std::string> rows;
    for (int g = 0; g < root.GetNumGroups(); ++g)
    {
        const auto* group = dynamic_cast<const PZPropertyGroupAPI*>(root.GetGroup(g));
        if (!group)
            continue;
        std::string head = std::to_string(group->GetClassType()) + " [";
        for (int c = 0; c < group->GetNumContexts(); ++c)
            head += (c ? "," : "") + std::to_string(group->GetContext(c));
        head += "] ";
        for (int p = 0; p < group->GetNumProperties(); ++p)
            rows.insert(head + std::to_string(group->GetProperty(p)->GetID()) + " " + ValueText(*group->GetProperty(p)));
    }
    return rows;
}

// The rows of groups of one class.
std::multiset<std::string> RowsOf(const std::multiset<std::string>& rows, const std::string& prefix)
{
    std::multiset<std::string> out;
    for (const std::string& row : rows)
        if (row.rfind(prefix, 0) == 0)
            out.insert(row);
    return out;
}

class LumenInterface : public PZFTest
{
protected:
    // A Lumen file: the model (a triangle 4 x 3 with a scalar and a per-node vector result, one
    // state) unless left out, the internal string 20004 when given, then the Lumen blocks.
    std::string WriteLumen(const std::string& lumenBlocks, const char* boundingBox = nullptr, bool model = true,
                           bool ownProperties = false)
    {
        const std::string text = Write("model.pzf", "*PZF-1.00\n*NODES 1\n0 0 0\n4 0 0\n0 3 0\n"
                                                    "*INDEXEDFACESET 1\n%NODES #1\n1 2 -3\n"
                                                    "*RESULTS 1\n%PER_NODE #1\n1\n2\n3\n"
                                                    "*RESULTS 2\n%PER_NODE #1\n%DIMENSION 3\n1 0 0\n0 1 0\n0 0 1\n"
                                                    "*TROVIKSCALAR 1\n1\n*TROVIKVECTOR 2\n2\n"
                                                    "*TROVIKGEOMETRY 1\n%INDEXEDFACESET\n1\n");
        PZFParser source(&instance, text.c_str());
        EXPECT_TRUE(source.ParseFile(nullptr)) << ErrorText(source);
        PZFLuParserPZF writer(nullptr, "");
        const std::string path = File("lumen.pzf");
        writer.SetOutputFileName(path.c_str());
        EXPECT_TRUE(writer.CreateOutputFile(true, false));
        for (int n = 0; model && n < source.GetTotalNumBlocks(); ++n)
        {
            PZFBlock* block = source.GetBlockAt(n);
            EXPECT_TRUE(block->ReadBlock()) << ErrorText(*block);
            block->SetParser(&writer);
            EXPECT_TRUE(block->WriteBlock()) << ErrorText(*block);
            block->SetParser(&source);
        }
        if (boundingBox)
        {
            PZFInternalStringBlock box(&writer, 20004);
            box.SetText(PZString(boundingBox));
            EXPECT_TRUE(box.WriteBlock());
        }
        if (ownProperties)
        {
            PZPropertyGroupAPI group;
            group.SetClassType(PZ_CT_MIRROR_SETTINGS);
            group.SetContext(0, 3);
            group.SetBool(PZ_PB_MI_ENABLE_MIRRORING, true);
            PZFPropertiesBlock block(&writer, 1);
            EXPECT_TRUE(block.WritePropertiesBlock(group)) << ErrorText(block);
        }
        EXPECT_TRUE(writer.CloseOutputFile());
        AppendFileBytes(path, lumenBlocks);
        return path;
    }

    static void AppendFileBytes(const std::string& path, const std::string& bytes)
    {
        FILE* file = std::fopen(path.c_str(), "ab");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    std::unique_ptr<PZAUInterfacePZFTrovik6> Open(const std::string& path)
    {
        auto reader = std::make_unique<PZAUInterfacePZFTrovik6>(&instance);
        PZStringArray names;
        names.AddGrow(PZString(path.c_str()));
        EXPECT_TRUE(reader->Open(names, nullptr)) << ErrorText(*reader);
        return reader;
    }

    // The whole fixture: every record kind once.
    std::string FullFile(const Record& settings = SettingsStruct(), const char* box = "boundingbox;0;0;0;10;20;5")
    {
        return WriteLumen(AttributesBlock() + SettingsBlock(settings, 1, 1) +
                              ItemsBlock(1, {TraceRecord({2, 1, 1}, {0, 0, 0, 1, 1, 1})}),
                          box);
    }
};

} // namespace

TEST_F(LumenInterface, EveryRecordKindBecomesTheTableOfRows)
{
    auto reader = Open(FullFile());
    PZPropertyGroupAPI root;
    ASSERT_TRUE(reader->GetProperties(root)) << ErrorText(*reader);
    EXPECT_EQ(root.GetClassType(), 100);
    EXPECT_EQ(root.GetGroupID(), 1);
    EXPECT_FALSE(reader->HasError());
    const std::multiset<std::string> expected = {
        // Part attributes [1, 0, 1, part]: the record, then the settings struct.
        "119 [1,0,1,1] 16001 true", "119 [1,0,1,1] 16002 i7", "119 [1,0,1,1] 16003 true", "119 [1,0,1,1] 16005 false",
        "119 [1,0,1,1] 16006 true", "119 [1,0,1,1] 16007 false", "119 [1,0,1,1] 16011 false",
        "119 [1,0,1,1] 16012 true", "119 [1,0,1,1] 16013 true", "119 [1,0,1,1] 16038 true", "119 [1,0,1,1] 16048 false",
        "119 [1,0,1,1] 16037 false", "119 [1,0,1,1] 16025 c0,127,255", "119 [1,0,1,1] 16026 c255,127,0",
        "119 [1,0,1,1] 16027 c0,0,0", "119 [1,0,1,1] 16028 c0,0,0", "119 [1,0,1,1] 16029 i255",
        "119 [1,0,1,1] 16030 i127", "119 [1,0,1,1] 16100 true", "119 [1,0,1,1] 16101 true", "119 [1,0,1,1] 16104 false",
        "119 [1,0,1,1] 16102 true", "119 [1,0,1,1] 16107 i3", "119 [1,0,1,1] 16106 swood.png",
        "119 [1,0,1,1] 16116 false", "119 [1,0,1,1] 16039 i1", "119 [1,0,1,1] 16042 true", "119 [1,0,1,1] 16008 true",
        "119 [1,0,1,1] 16014 true", "119 [1,0,1,1] 16016 i2", "119 [1,0,1,1] 16019 i2", "119 [1,0,1,1] 16015 i3",
        "119 [1,0,1,1] 16046 c0,0,255", "119 [1,0,1,1] 16044 true", "119 [1,0,1,1] 16045 i2",
        "119 [1,0,1,1] 16049 true",
        // Scalar settings and legend.
        "108 [1,1,-1] 7002 true", "108 [1,1,-1] 7005 f0", "108 [1,1,-1] 7006 f4", "108 [1,1,-1] 7001 false",
        "108 [1,1,-1] 7009 i8", "110 [1,0,1,-1] 9011 f-1", "110 [1,0,1,-1] 9012 f5", "110 [1,0,1,-1] 9003 c0,255,255",
        "110 [1,0,1,-1] 9004 c255,255,0", "110 [1,0,1,-1] 9002 c127,0,0", "110 [1,0,1,-1] 9013 false",
        "110 [1,0,1,-1] 9028 true", "110 [1,0,1,-1] 9016 sstress", "110 [1,0,1,-1] 9019 i5",
        "110 [1,0,1,-1] 9017 false", "110 [1,0,1,-1] 9001 i16", "110 [1,0,1,-1] 9030 i16", "110 [1,0,1,-1] 9010 i1",
        "110 [1,0,1,-1] 9005 i2",
        // Vector settings.
        "109 [1,1,-1] 8001 true", "109 [1,1,-1] 8002 f0.25", "109 [1,1,-1] 8003 i2", "109 [1,1,-1] 8004 i0",
        "109 [1,1,-1] 8005 c255,0,0", "109 [1,1,-1] 8006 false", "109 [1,1,-1] 8007 true", "109 [1,1,-1] 8008 f0.125",
        "109 [1,1,-1] 8013 false", "109 [1,1,-1] 8014 f-1", "109 [1,1,-1] 8015 f1", "109 [1,1,-1] 8010 true",
        "109 [1,1,-1] 8011 f-5", "109 [1,1,-1] 8012 f5",
        // View settings: the extent is 20 from block 20004.
        "101 [1] 1003 true", "101 [1] 1004 false", "101 [1] 1010 true", "101 [1] 1011 true", "101 [1] 1012 false",
        "101 [1] 1013 i0", "101 [1] 1020 true", "101 [1] 1040 false", "101 [1] 1041 true", "101 [1] 1048 false",
        "101 [1] 1060 true", "101 [1] 1061 false", "101 [1] 1064 c0,0,0", "101 [1] 1065 c0,0,0",
        "101 [1] 1066 c255,255,255", "101 [1] 1080 true", "101 [1] 1081 true", "101 [1] 1301 true",
        "101 [1] 1303 f10", "101 [1] 1304 f20", "101 [1] 1005 f10", "101 [1] 1006 f40", "101 [1] 1062 f1.5",
        "101 [1] 1007 i3", "101 [1] 1022 false", "101 [1] 1023 false", "101 [1] 1027 true",
        // Background of type 3: four corners.
        "102 [1] 2001 i3", "102 [1] 2006 c255,0,0", "102 [1] 2007 c0,255,0", "102 [1] 2004 c0,0,255",
        "102 [1] 2005 c127,127,127",
        // Animation: 1000 / 30 fps, delays in milliseconds, one particle frame.
        "103 [1] 3005 true", "103 [1] 3002 true", "103 [1] 3004 true", "103 [1] 3006 i500", "103 [1] 3007 i1250",
        "103 [1] 3008 i33", "103 [1] 3001 i1", "104 [1,0] 3501 i0", "104 [1,0] 3502 i0", "104 [1,0] 3503 i100",
        // Navigation with the camera.
        "105 [1] 4003 f1", "105 [1] 4008 v1,2,3", "105 [1] 4004 false", "105 [1] 4005 true", "105 [1] 4001 matrix",
        // Frame set attributes and mirroring.
        "107 [1] 6003 false", "107 [1] 6004 c51,51,51", "107 [1] 6005 true", "107 [1] 6006 true",
        "107 [1] 6007 c255,0,255", "120 [1] 17001 true", "120 [1] 17002 false", "120 [1] 17003 i2",
        "120 [1] 17004 true", "120 [1] 17005 false", "120 [1] 17006 f1", "120 [1] 17007 f0", "120 [1] 17008 f0",
        "120 [1] 17009 f-2", "120 [1] 17010 f0", "120 [1] 17011 f1", "120 [1] 17012 f0", "120 [1] 17013 f3",
        // Frame generator: one state, model 1, the first results; five mode-shape frames.
        "114 [1] 12002 i1", "114 [1] 12003 i1", "114 [1] 12007 r1,-1", "114 [1] 12008 r1,-1", "114 [1] 12010 r2,-1",
        "114 [1] 12020 false", "114 [1] 12021 true", "114 [1] 12014 i5", "114 [1] 12023 i2", "114 [1] 12016 i3",
        // Overlay.
        "501 [1] 50001 slogo.png", "501 [1] 50002 i2", "501 [1] 50003 f0.25", "501 [1] 50004 f0.5",
        "501 [1] 50005 shello", "501 [1] 50006 f0.25", "501 [1] 50007 f0.75",
        // Items: an iso surface, a cut plane with its attributes and clipping plane, two traces.
        "116 [1,1] 14002 f2.5", "116 [1,1] 14003 r1,-1", "116 [1,1] 14004 r1,-1", "116 [1,1] 14005 r1,-1",
        "115 [1,1] 13002 v1,0,0", "115 [1,1] 13003 v1,0,0", "115 [1,1] 13004 r1,-1", "115 [1,1] 13005 r1,-1",
        "115 [1,1] 13006 false", "115 [1,1] 13007 f1.33333", "115 [1,1] 13008 false", "119 [1,2,1,1] 16001 true",
        "119 [1,2,1,1] 16048 false", "112 [1,0] 10001 f1", "112 [1,0] 10002 f0", "112 [1,0] 10003 f0",
        "112 [1,0] 10004 f-1", "112 [1,0] 10005 true",
        "117 [1,0] 15002 i0", "117 [1,0] 15006 i500", "117 [1,0] 15003 v0,0,0", "117 [1,0] 15004 false",
        "117 [1,0] 15005 true", "117 [1,0] 15007 r1,-1", "117 [1,0] 15008 r1,-1", "118 [1,0] 15501 true",
        "118 [1,0] 15503 true", "118 [1,0] 15513 i4", "118 [1,0] 15514 i6", "118 [1,0] 15520 true",
        "118 [1,0] 15509 true", "118 [1,0] 15502 i1", "118 [1,0] 15510 i1",
        "117 [1,1] 15002 i0", "117 [1,1] 15006 i500", "117 [1,1] 15003 v1,0,0", "117 [1,1] 15004 false",
        "117 [1,1] 15005 true", "117 [1,1] 15007 r1,-1", "117 [1,1] 15008 r1,-1", "118 [1,1] 15501 true",
        "118 [1,1] 15503 true", "118 [1,1] 15513 i4", "118 [1,1] 15514 i6", "118 [1,1] 15520 true",
        "118 [1,1] 15509 true", "118 [1,1] 15502 i1", "118 [1,1] 15510 i1",
    };
    const std::multiset<std::string> made = Rows(root);
    std::vector<std::string> missing, extra;
    std::set_difference(expected.begin(), expected.end(), made.begin(), made.end(), std::back_inserter(missing));
    std::set_difference(made.begin(), made.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << ::testing::PrintToString(extra);
    EXPECT_EQ(reader->GetNumModeShapeFrames(), 5);

    // Every group takes the next ID, and IDs keep rising across calls.
    int last = -1;
    for (int g = 0; g < root.GetNumGroups(); ++g)
    {
        EXPECT_GT(root.GetGroup(g)->GetGroupID(), last);
        last = root.GetGroup(g)->GetGroupID();
    }
    PZPropertyGroupAPI again;
    ASSERT_TRUE(reader->GetProperties(again));
    EXPECT_EQ(again.GetGroup(0)->GetGroupID(), last + 1);
    EXPECT_EQ(Rows(again), made);
}

TEST_F(LumenInterface, OwnPropertiesAndFilesWithoutLumenBlocks)
{
    struct Case
    {
        const char* name;
        std::string lumen;
        bool ownProperties;
        bool result;
        int code;
        std::vector<int> classes;   // of the root's groups, in order
    } cases[] = {
        {"own property blocks win", AttributesBlock(), true, true, 0, {PZ_CT_MIRROR_SETTINGS}},
        {"no unknown-type block", "", false, false, 0, {}},
        // Part attributes of ID 5: framed as unknown-type blocks, but none the conversion reads.
        {"only foreign unknown-type blocks",
         LumenBytes().Block(kPartAttributesCode, 5, {1}, PartAttributesRecord().Bytes(), 8).bytes, false, true, 0, {}},
        // The part attributes are converted before the scalar settings fail.
        {"scalar settings without vector settings", AttributesBlock() + SettingsBlock(SettingsStruct(), 1, 0), false,
         false, 1200, {PZ_CT_PART_ATTRIBUTES, PZ_CT_SCALAR_SETTINGS, PZ_CT_COLOR_LEGEND_SETTINGS}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto reader = Open(WriteLumen(c.lumen, nullptr, true, c.ownProperties));
        PZPropertyGroupAPI root;
        EXPECT_EQ(reader->GetProperties(root), c.result) << ErrorText(*reader);
        EXPECT_EQ(Code(*reader), c.code);
        std::vector<int> classes;
        for (int g = 0; g < root.GetNumGroups(); ++g)
            classes.push_back(root.GetGroup(g)->GetClassType());
        EXPECT_EQ(classes, c.classes);
        if (c.result)
        {
            EXPECT_EQ(root.GetClassType(), 100);
            EXPECT_EQ(root.GetGroupID(), 1);
        }
    }
}

// The file's own groups failing (a cut surface naming a missing face set) is returned with its
// error; the Lumen groups are not made in its place.
TEST_F(LumenInterface, FailingOwnGroupsAreNotReplaced)
{
    const std::string path = WriteLumen(AttributesBlock(), nullptr, true, false);
    {
        PZFLuParserPZF writer(nullptr, "");
        writer.SetOutputFileName(File("own.pzf").c_str());
        ASSERT_TRUE(writer.CreateOutputFile(true, false));
        PZPropertyGroupAPI group;
        group.SetClassType(PZ_CT_CUT_SURFACE);
        group.SetContext(0, 1);
        group.SetContext(1, 1);
        group.SetInt(PZ_PP_CU_PART_IFS_PTR, 99);
        group.SetInt(PZ_PN_CU_NODES_PTR, 1);
        PZFPropertiesBlock block(&writer, 1);
        ASSERT_TRUE(block.WritePropertiesBlock(group));
        ASSERT_TRUE(writer.CloseOutputFile());
    }
    // The model, its Lumen blocks and the failing property block in one file.
    std::string bytes = ReadFileBytes(path);
    const std::string own = ReadFileBytes(File("own.pzf"));
    bytes += own.substr(LumenBytes().Header().bytes.size());
    auto reader = Open(Write("both.pzf", bytes));
    PZPropertyGroupAPI root;
    EXPECT_FALSE(reader->GetProperties(root));
    EXPECT_EQ(Code(*reader), 1200) << ErrorText(*reader);
    for (int g = 0; g < root.GetNumGroups(); ++g)
        EXPECT_NE(root.GetGroup(g)->GetClassType(), PZ_CT_PART_ATTRIBUTES);
}

TEST_F(LumenInterface, LegendsAndBackgrounds)
{
    struct Legend
    {
        const char* name;
        std::vector<std::array<float, 3>> colours;
        int levels;
        int mode;
    } legends[] = {
        {"one colour changed", {}, 16, 0},
        {"eight blue, eight red", {}, 2, 0},
        {"an undefined component", {}, 16, 1},
    };
    for (int k = 0; k < 16; ++k)
    {
        legends[0].colours.push_back({kDefaultLegend[k][0], k == 3 ? 1.0f : kDefaultLegend[k][1], kDefaultLegend[k][2]});
        legends[1].colours.push_back(k < 8 ? std::array<float, 3>{0, 0, 255} : std::array<float, 3>{255, 0, 0});
        legends[2].colours.push_back({kDefaultLegend[k][0], kDefaultLegend[k][1], k == 9 ? FLT_MAX : kDefaultLegend[k][2]});
    }
    for (const Legend& legend : legends)
    {
        SCOPED_TRACE(legend.name);
        Record s = SettingsStruct();
        for (int k = 0; k < 16; ++k)
            s.Floats(1008 + 12 * k, {legend.colours[size_t(k)][0], legend.colours[size_t(k)][1], legend.colours[size_t(k)][2]});
        auto reader = Open(FullFile(s));
        PZPropertyGroupAPI root;
        ASSERT_TRUE(reader->GetProperties(root)) << ErrorText(*reader);
        const auto rows = Rows(root);
        EXPECT_EQ(rows.count("110 [1,0,1,-1] 9001 i" + std::to_string(legend.levels)), 1u);
        EXPECT_EQ(rows.count("110 [1,0,1,-1] 9010 i" + std::to_string(legend.mode)), 1u);
        const auto levels = RowsOf(rows, "111 ");
        EXPECT_EQ(levels.size(), legend.mode == 0 ? 2u * size_t(legend.levels) : 0u);
        if (legend.levels == 2)
        {
            EXPECT_EQ(levels.count("111 [1,0,1,-1,0] 9501 c0,0,255"), 1u);
            EXPECT_EQ(levels.count("111 [1,0,1,-1,1] 9502 c255,0,0"), 1u);
        }
    }

    // The corners each background type colours; a type outside 0 to 4 reads as 0 with no colours.
    const struct
    {
        int type;
        std::multiset<std::string> rows;
    } backgrounds[] = {
        {0, {"102 [1] 2001 i0", "102 [1] 2003 c255,0,0"}},
        {1, {"102 [1] 2001 i1", "102 [1] 2006 c255,0,0", "102 [1] 2004 c0,255,0"}},
        {2, {"102 [1] 2001 i2", "102 [1] 2006 c255,0,0", "102 [1] 2003 c0,255,0", "102 [1] 2004 c0,0,255"}},
        {4,
         {"102 [1] 2001 i4", "102 [1] 2006 c255,0,0", "102 [1] 2007 c255,0,0", "102 [1] 2004 c255,0,0",
          "102 [1] 2005 c255,0,0", "102 [1] 2003 c0,255,0"}},
        {7, {"102 [1] 2001 i0"}},
    };
    for (const auto& b : backgrounds)
    {
        SCOPED_TRACE(b.type);
        Record s = SettingsStruct();
        s.Int(48, b.type);
        auto reader = Open(FullFile(s));
        PZPropertyGroupAPI root;
        ASSERT_TRUE(reader->GetProperties(root)) << ErrorText(*reader);
        EXPECT_EQ(RowsOf(Rows(root), "102 "), b.rows);
    }
}

TEST_F(LumenInterface, TraceStartPointsAndClippingLists)
{
    // Counts 2, 3, 1 over (0,0,0)-(1,2,5): x outermost, then y; a second record counts from 0.
    Record s = SettingsStruct();
    for (int k = 0; k < 6; ++k)
        s.Int(1200 + 4 * k, k == 1 ? 0 : k == 4 ? 2 : k == 5 ? 2 : -1);
    auto reader = Open(WriteLumen(SettingsBlock(s, 1, 1) +
                                  ItemsBlock(3, {TraceRecord({2, 3, 1}, {0, 0, 0, 1, 2, 5}),
                                                 TraceRecord({1, 1, 1}, {7, 8, 9, 7, 8, 9})})));
    PZPropertyGroupAPI root;
    ASSERT_TRUE(reader->GetProperties(root)) << ErrorText(*reader);
    const auto rows = Rows(root);
    EXPECT_EQ(RowsOf(rows, "117 [1,0] 15003"), (std::multiset<std::string>{"117 [1,0] 15003 v0,0,0",
                                                                            "117 [1,0] 15003 v7,8,9"}));
    const char* points[] = {"v0,0,0", "v0,1,0", "v0,2,0", "v1,0,0", "v1,1,0", "v1,2,0"};
    for (int t = 1; t < 6; ++t)
    {
        EXPECT_EQ(rows.count("117 [1," + std::to_string(t) + "] 15003 " + points[t]), 1u) << t;
    }
    EXPECT_TRUE(RowsOf(rows, "117 [1,6]").empty());
    // Clipping list [0, 2] (2 twice): clipping planes [1,0] and [1,2] beside cut planes [1,1] to [1,3].
    EXPECT_EQ(RowsOf(rows, "112 [1,0] 10005").size(), 1u);
    EXPECT_EQ(RowsOf(rows, "112 [1,1]").size(), 0u);
    EXPECT_EQ(RowsOf(rows, "112 [1,2] 10005").size(), 1u);
    for (int m = 1; m <= 3; ++m)
    {
        EXPECT_EQ(RowsOf(rows, "115 [1," + std::to_string(m) + "] 13002").size(), 1u) << m;
    }

    // Start counts from the file: negative, more points than the limit in one record or in all
    // of them together, or a product that wraps in 64 bits (2^30 x 2^30 x 16), fail before any
    // item group is made.
    PZAUInterfacePZFTrovik6::SetMaxTraceStartPoints(1000);
    const std::vector<std::vector<Record>> bad = {
        {TraceRecord({-1, 2, 2}, {0, 0, 0, 1, 1, 1})},
        {TraceRecord({100, 100, 1}, {0, 0, 0, 1, 1, 1})},
        {TraceRecord({600, 1, 1}, {0, 0, 0, 1, 1, 1}), TraceRecord({1, 600, 1}, {0, 0, 0, 1, 1, 1})},
        {TraceRecord({1 << 30, 1 << 30, 16}, {0, 0, 0, 1, 1, 1})},
    };
    for (const std::vector<Record>& records : bad)
    {
        SCOPED_TRACE(records.size());
        auto failing = Open(WriteLumen(SettingsBlock(s, 1, 1) + ItemsBlock(1, records)));
        PZPropertyGroupAPI none;
        EXPECT_FALSE(failing->GetProperties(none));
        EXPECT_EQ(Code(*failing), 1200);
        EXPECT_EQ(none.GetNumGroups(), 0);
    }
    // A count of zero on one axis makes no start point, however large the other two.
    auto empty = Open(WriteLumen(SettingsBlock(s, 1, 1) +
                                 ItemsBlock(1, {TraceRecord({1 << 30, 1 << 30, 0}, {0, 0, 0, 1, 1, 1})})));
    PZPropertyGroupAPI groups;
    ASSERT_TRUE(empty->GetProperties(groups)) << ErrorText(*empty);
    EXPECT_TRUE(RowsOf(Rows(groups), "117 ").empty());
    PZAUInterfacePZFTrovik6::SetMaxTraceStartPoints(100000);
}

TEST_F(LumenInterface, ModelExtentAndUndefinedValues)
{
    // Block 20004 gives 20; a text that is not a box with six numbers, or no block, gives the
    // geometry's box (4); no box at all leaves the clip distances and grid spacing to the view.
    struct Case
    {
        const char* name;
        const char* box;
        bool model;
        float extent;
    } cases[] = {
        {"block 20004", "boundingbox;0;0;0;10;20;5", true, 20},
        {"another first field", "box;0;0;0;10;20;5", true, 4},
        {"a number missing", "boundingbox;0;0;0;10;20", true, 4},
        {"not a number", "boundingbox;0;0;0;10;x;5", true, 4},
        {"an infinite number", "boundingbox;0;0;0;10;inf;5", true, 4},
        {"no block", nullptr, true, 4},
        {"no box at all", "box", false, FLT_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string lumen = AttributesBlock() + SettingsBlock(SettingsStruct(), 1, 1) + ItemsBlock(1, {});
        auto reader = Open(WriteLumen(lumen, c.box, c.model));
        EXPECT_EQ(reader->GetModelExtent(), c.extent);
        if (!c.model)
            continue;
        PZPropertyGroupAPI root;
        ASSERT_TRUE(reader->GetProperties(root)) << ErrorText(*reader);
        const auto rows = Rows(root);
        EXPECT_EQ(RowsOf(rows, "101 [1] 1005").size(), 1u);
    }

    // Without a model there is no box: the cut plane's grid spacing and the clip distances are
    // left to the view.
    {
        auto reader = Open(WriteLumen(SettingsBlock(SettingsStruct(), 1, 1) + ItemsBlock(1, {}), nullptr, false));
        PZPropertyGroupAPI root;
        ASSERT_TRUE(reader->GetProperties(root)) << ErrorText(*reader);
        const auto rows = Rows(root);
        EXPECT_EQ(RowsOf(rows, "115 [1,1] 13002").size(), 1u);
        EXPECT_EQ(RowsOf(rows, "101 [1] 1004").size(), 1u);
        EXPECT_TRUE(RowsOf(rows, "115 [1,1] 13007").empty());
        EXPECT_TRUE(RowsOf(rows, "101 [1] 1005").empty());
    }

    // NaN and huge values from the file: clamped numbers, no camera from undefined points.
    Record s = SettingsStruct();
    s.Float(392, NAN).Float(792, 1e30f).Float(796, NAN).Floats(100, {NAN, -3, 1e30f});
    auto reader = Open(FullFile(s));
    PZPropertyGroupAPI root;
    ASSERT_TRUE(reader->GetProperties(root)) << ErrorText(*reader);
    const auto rows = Rows(root);
    EXPECT_TRUE(RowsOf(rows, "105 [1] 4001").empty());
    EXPECT_EQ(rows.count("103 [1] 3006 i2147483647"), 1u);
    EXPECT_EQ(rows.count("103 [1] 3007 i0"), 1u);
    EXPECT_EQ(rows.count("101 [1] 1066 c0,0,255"), 1u);
}

TEST_F(LumenInterface, DisplacementScalingFromTheFirstRecordsAndLaterBlocks)
{
    struct Case
    {
        const char* name;
        std::string lumen;
        int given;
        float scale;
    } cases[] = {
        {"no Lumen blocks", "", 0, 1.0f},
        {"attributes on, settings scale", AttributesBlock(true) + SettingsBlock(SettingsStruct(), 1, 1, 2.5f), 1, 2.5f},
        {"attributes off", AttributesBlock(false) + SettingsBlock(SettingsStruct(), 1, 1, 2.5f), 0, 1.0f},
        {"a later block overrides", AttributesBlock(true) + SettingsBlock(SettingsStruct(), 1, 1, 2.5f) +
                                        AttributesBlock(false) + AttributesBlock(true) +
                                        SettingsBlock(SettingsStruct(), 1, 1, 7.0f),
         1, 7.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto reader = Open(WriteLumen(c.lumen));
        PZDataResultInfoINPArray infos;
        ASSERT_TRUE(reader->GetDisplacementInfo(infos)) << ErrorText(*reader);
        ASSERT_EQ(infos.GetCount(), 1);
        EXPECT_EQ(infos[0]->m_bHasDefaultScaleFactor, c.given);
        EXPECT_EQ(infos[0]->m_fDefaultScaleFactor, c.scale);
    }
}

// The mode-shape frame count: s 956 + s 960 + 1, 0 when negative; asked for only with a running
// animation and more than one frame; only positive values when s 956 is 0.
TEST_F(LumenInterface, ModeShapeFrameCounts)
{
    const struct
    {
        int a, b, running;
        int count;
        const char* frames;   // the 12014 row, or empty
        bool onlyPositive;
    } cases[] = {
        {0, 4, 1, 5, "114 [1] 12014 i5", true},
        {-3, -3, 1, 0, "", false},
        {2, -1, 0, 2, "", false},
        {0, 0, 1, 1, "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.running));
        Record s = SettingsStruct();
        s.Int(956, c.a).Int(960, c.b).Int(608, c.running);
        auto reader = Open(FullFile(s));
        PZPropertyGroupAPI root;
        ASSERT_TRUE(reader->GetProperties(root)) << ErrorText(*reader);
        EXPECT_EQ(reader->GetNumModeShapeFrames(), c.count);
        const auto rows = Rows(root);
        const auto frames = RowsOf(rows, "114 [1] 12014");
        EXPECT_EQ(frames, *c.frames ? std::multiset<std::string>{c.frames} : std::multiset<std::string>{});
        EXPECT_EQ(rows.count("114 [1] 12021 true"), c.onlyPositive ? 1u : 0u);
    }
}

// The stored fixture that tools/lumenmake writes (tools/lumenmake tests/fixtures/lumen/grid.pzf):
// a Lumen file with the grid model and every Lumen block; each block reads with its records,
// and the viewer's interface opens the model and turns the blocks into property groups.
TEST_F(LumenInterface, TheStoredFixtureOpensWithEveryBlock)
{
    const char* data = std::getenv("HESKO_TEST_DATA_DIR");
    const std::string path = std::string(data ? data : "../tests/fixtures") + "/lumen/grid.pzf";
    PZFLuParserPZF parser(nullptr, path.c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    EXPECT_TRUE(parser.IsLumenFile());
    int lumenBlocks = 0;
    for (int n = 0; PZFBlock* block = parser.GetBlockAt(n); ++n)
    {
        auto* framed = dynamic_cast<PZFUnknownBlock*>(block);
        std::unique_ptr<PZFLumenBlock> lumen = framed ? PZFOpenLumenBlock(&parser, *framed) : nullptr;
        if (!lumen)
            continue;
        ++lumenBlocks;
        ASSERT_TRUE(lumen->IsParsed()) << ErrorText(*lumen);
        ASSERT_TRUE(lumen->ReadBlock()) << ErrorText(*lumen);
        if (auto* items = dynamic_cast<PZFItemsBlock*>(lumen.get()))
        {
            EXPECT_EQ(items->GetNumItems(), 4);
            ASSERT_EQ(items->GetCutPlanes().size(), 1u);
            EXPECT_EQ(items->GetCutPlanes()[0].gridPoints[1], 10);
            ASSERT_EQ(items->GetParticleTraces().size(), 1u);
            ASSERT_EQ(items->GetTraces().size(), 1u);
            EXPECT_EQ(std::vector<int32_t>(items->GetTraces()[0].words, items->GetTraces()[0].words + 2),
                      (std::vector<int32_t>{1, 2}));
            ASSERT_EQ(items->GetNodePlots().size(), 1u);
            EXPECT_EQ(std::vector<int32_t>(items->GetNodePlots()[0].words, items->GetNodePlots()[0].words + 2),
                      (std::vector<int32_t>{3, 4}));
        }
        else if (auto* settings = dynamic_cast<PZFSettingsBlock*>(lumen.get()))
        {
            EXPECT_TRUE(settings->HasSettings());
            EXPECT_EQ(settings->GetScalarSettings().size(), 1u);
            EXPECT_EQ(settings->GetVectorSettings().size(), 1u);
            EXPECT_EQ(settings->GetSettings().cameraPoints[0][0], 4.0f);
        }
        else
        {
            auto& attributes = dynamic_cast<PZFPartAttributesBlock&>(*lumen);
            EXPECT_EQ(attributes.GetPartAttributes().size(), 1u);
        }
    }
    EXPECT_EQ(lumenBlocks, 3);

    auto reader = Open(path);
    PZPropertyGroupAPI root;
    ASSERT_TRUE(reader->GetProperties(root)) << ErrorText(*reader);
    EXPECT_FALSE(reader->HasError()) << ErrorText(*reader);
    const auto rows = Rows(root);
    // The part's attributes, the legend's description and the fixture's cut plane.
    EXPECT_FALSE(RowsOf(rows, "119 [1,0,1,1]").empty());
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [](const std::string& r) { return r.size() > 8 && r.compare(r.size() - 8, 8, " sstress") == 0; }));
}
