// lumenmake: writes a small Lumen PZF file: the grid model of pzf_grid_model.h (one state, a
// stress field and a displacement on the nodes, the displacement also as vector result 1, which
// the items' iso surface and particle trace map) followed by the display settings it was written with, in the three
// Lumen blocks: the part attributes of its one part, the settings (the settings struct, one
// scalar- and one vector-settings record) and the items (a cut plane, an iso surface, a particle
// trace, a trace and a node plot). The viewer opens it; the tests read it back.
//
// usage: lumenmake [-n N] OUT.pzf
#include "tools/pzf_grid_model.h"

#include "viewer/lumen/PZFLuParserPZF.h"

#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "platform/process/WriteSignals.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The block type codes of the three Lumen blocks and the IDs the viewer looks for.
constexpr int32_t kPartAttributesCode = 1017, kPartAttributesID = 0;
constexpr int32_t kSettingsCode = 1018, kSettingsID = 1002;
constexpr int32_t kItemsCode = 1019, kItemsID = 1001;
constexpr int32_t kSettingsSize = 1224;   // every field the settings struct has

int Usage()
{
    std::fprintf(stderr, "usage: lumenmake [-n N] OUT.pzf\n");
    return 2;
}

// A record as the file keeps it: 32-bit words and 80-byte texts at their offsets.
class Record
{
public:
    explicit Record(int32_t size) : m_bytes(size_t(size), '\0') { Int(0, size); }
    Record& Int(int offset, int32_t value) { return Put(offset, &value); }
    Record& Float(int offset, float value) { return Put(offset, &value); }
    Record& Floats(int offset, std::initializer_list<float> values)
    {
        for (float v : values)
            Float(offset, v), offset += 4;
        return *this;
    }
    Record& Text(int offset, const char* text)
    {
        std::strncpy(&m_bytes[size_t(offset)], text, 79);
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    Record& Put(int offset, const void* word)
    {
        std::memcpy(&m_bytes[size_t(offset)], word, 4);
        return *this;
    }
    std::string m_bytes;
};

// One Lumen block through the writer: type, ID, header size, data size, the counts, the
// records and the end-of-block marker of the Lumen format.
bool WriteBlock(PZFParser& writer, int32_t code, int32_t id, const std::vector<int32_t>& counts,
                const std::vector<Record>& records)
{
    std::string data;
    for (const Record& r : records)
        data += r.Bytes();
    bool ok = writer.Write(int(code)) && writer.Write(int(id)) && writer.Write(int(8 + 4 * counts.size())) &&
              writer.Write(int(data.size()));
    for (int32_t count : counts)
        ok = ok && writer.Write(int(count));
    return ok && writer.Write(data.data(), int(data.size())) && writer.WriteEndOfBlockMarker();
}

Record PartAttributes()
{
    Record r(220);
    r.Int(4, 1);                      // draw style: filled faces
    r.Int(8, 1).Int(12, 1);           // visible, smooth
    r.Int(20, 1).Int(28, 1);          // fringe colours, mesh
    r.Floats(48, {0.2f, 0.2f, 0.2f}).Floats(60, {0.8f, 0.8f, 0.8f}).Floats(72, {0.3f, 0.3f, 0.3f});
    r.Float(96, 40.0f).Float(104, 1.0f);
    r.Int(200, 3);                    // texture plane: none chosen
    return r;
}

Record Settings()
{
    Record s(kSettingsSize);
    s.Int(4, 1).Int(8, 1).Int(12, 1);                 // information box, state information, axis cross
    s.Int(48, 1);                                     // background type
    s.Floats(52, {0.1f, 0.1f, 0.3f}).Floats(64, {0.6f, 0.6f, 0.8f});
    s.Floats(100, {1, 1, 1}).Floats(112, {0, 0, 0}).Floats(124, {0.5f, 0.5f, 0.5f});
    s.Int(136, 1);                                    // legend shown
    s.Floats(148, {0.8f, 0.8f, 0.8f}).Floats(160, {0.2f, 0.2f, 0.2f}).Floats(172, {1, 0, 1});
    s.Int(184, 5).Text(192, "stress");
    s.Int(272, 1).Int(280, 1).Int(288, 1).Int(296, 2);  // z-buffer, lighting, line width, point size
    s.Float(332, 0.01f).Float(336, 10.0f);            // clipping distances
    s.Floats(392, {4.0f, -3.0f, 3.0f}).Floats(404, {0.5f, 0.5f, 0.5f}).Floats(416, {0, 0, 1});
    s.Floats(428, {0.5f, 0.5f, 0.5f});                // rotation point: the cube's centre
    s.Text(440, "lumenmake fixture").Float(520, 0.02f).Float(524, 0.95f);
    s.Int(788, 10);                                   // animation frames per second
    s.Int(940, 100);                                  // maximum trace points
    s.Float(948, 1.0f).Int(952, 0);                   // mesh factor; no frames between states
    for (int offset = 956; offset <= 988; offset += 4)
        s.Int(offset, -1);
    s.Int(976, 8);                                    // contour levels
    s.Floats(992, {-1, -1, -1}).Int(1004, -1);
    for (int i = 0; i < 16; ++i)                      // legend colours blue to red, 0 to 255
        s.Floats(1008 + 12 * i, {float(16 * i), 64.0f, float(255 - 16 * i)});
    for (int offset = 1200; offset < 1224; offset += 4)
        s.Int(offset, -1);                            // no clipping cut planes
    return s;
}

Record ScalarSettings()
{
    return Record(28).Float(4, 0.0f).Float(8, 2.0f).Int(12, 0).Float(20, 0.0f).Float(24, 2.0f);
}

Record VectorSettings()
{
    Record v(72);
    v.Float(4, 1.0f).Int(8, 1).Float(12, 0.1f).Floats(16, {1, 1, 0}).Int(28, 0).Int(36, 1);
    return v.Float(40, 0.1f).Float(44, 0.0f).Float(48, 1.0f).Float(56, 0.0f).Float(60, 1.0f);
}

std::vector<Record> Items()
{
    std::vector<Record> items;
    items.push_back(Record(44).Floats(4, {0.5f, 0.5f, 0.5f, 1, 0, 0}).Int(28, 1).Int(36, 10).Int(40, 10));
    items.push_back(Record(8).Float(4, 1.0f));
    items.push_back(Record(44).Int(8, 2).Int(12, 2).Int(16, 1).Floats(20, {0.1f, 0.1f, 0.5f, 0.9f, 0.9f, 0.5f}));
    items.push_back(Record(12).Int(4, 1).Int(8, 2));   // trace
    items.push_back(Record(12).Int(4, 3).Int(8, 4));   // node plot
    return items;
}

} // namespace

int main(int argc, char** argv)
{
    hesko::process::IgnoreWriteSignals();
    PZFGridOptions options;
    options.n = 2;
    options.displacement = true;   // the viewer shows a case with a displacement
    for (int a = 1; a < argc; ++a)
    {
        if (std::strcmp(argv[a], "-n") == 0 && a + 1 < argc)
        {
            char* end = nullptr;
            const long n = std::strtol(argv[++a], &end, 10);
            if (*end || n < 1 || n > 1000)
                return Usage();
            options.n = int(n);
        }
        else if (argv[a][0] == '-' || !options.path.empty())
            return Usage();
        else
            options.path = argv[a];
    }
    if (options.path.empty())
        return Usage();

    std::string error;
    PZFLuParserPZF writer(nullptr, "");
    writer.SetOutputFileName(options.path.c_str());
    // Written whole: a temporary file beside the target, renamed over it at the close.
    bool ok = writer.CreateOutputFile(true, false);
    if (!ok)
        pzfgrid_detail::Fail(&error, writer, "creating the output file");
    ok = ok && pzfgrid_detail::WriteNodes(writer, options, &error) &&
         pzfgrid_detail::WriteElements(writer, options, &error) && pzfgrid_detail::WriteResults(writer, options, &error);
    // The displacement also as the vector result 1, which the viewer's cases show.
    if (ok)
    {
        PZFTrovikVectorBlock vector(&writer, 1);
        vector.SetName("displacement");
        vector.SetResultID(1);
        auto* step = new PZFResultStep;
        step->stepNumber = 1;
        step->stateID = 1;
        step->time = 1.0f;
        step->name = "Time 1";
        step->resultBlockIDs.AddGrow(kPZFGridDisplacementFirstID);
        if (!vector.AddStep(step))
            delete step;
        if (!vector.WriteBlock())
            ok = pzfgrid_detail::Fail(&error, vector, "vector block");
    }
    if (ok && !(WriteBlock(writer, kPartAttributesCode, kPartAttributesID, {1}, {PartAttributes()}) &&
                WriteBlock(writer, kSettingsCode, kSettingsID, {1, 1, 1, 0}, {Settings(), ScalarSettings(), VectorSettings()}) &&
                WriteBlock(writer, kItemsCode, kItemsID, {1, 1, 1, 1, 1}, Items())))
        ok = pzfgrid_detail::Fail(&error, writer, "writing the Lumen blocks");
    if (ok && !writer.CloseOutputFile())
        ok = pzfgrid_detail::Fail(&error, writer, "closing the output file");
    if (!ok)
    {
        std::fprintf(stderr, "lumenmake: %s: %s\n", options.path.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
