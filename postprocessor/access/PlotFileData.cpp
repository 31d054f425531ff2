#include "postprocessor/access/PlotFileData.h"


#include "API/drawing/PZOPlot.h"
#include "API/pzf/PZOPZF2DPlotBlocks.h"
#include "API/pzf/PZOPZFBlockTypes.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/view/PZOAPIInstance.h"

#include <cstring>
#include <new>

namespace
{

// A colour component of the file as a byte: 0..1 scaled to 0..255 and truncated; values outside
// (or not a number) are clamped first so the conversion never leaves the byte's range.
PZubyte ColorByte(float component)
{
    if (!(component > 0.0f))   // also NaN
        return 0;
    if (component >= 1.0f)
        return 255;
    return PZubyte(component * 255.0f);
}

// A missing name and an empty one are the same text.
const char* TextOf(const PZString& text)
{
    const char* bytes = ~text;
    return bytes ? bytes : "";
}

PZString ErrorTextOf(const PZErrorBase& holder)
{
    const PZError* error = holder.GetErrorRecord();
    return error ? error->GetText(true) : PZString();
}

}   // namespace

PlotFileData::PlotFileData() = default;
PlotFileData::~PlotFileData() = default;

bool PlotFileData::Open(const PZString& fileName)
{
    Close();
    m_errorText = PZString();
    std::unique_ptr<PZFParser> parser(new (std::nothrow) PZFParser(PZAPIGetInstance(), fileName));
    if (!parser)
    {
        m_errorText = PZString("Out of memory");
        return false;
    }
    if (!parser->ParseFile(nullptr))
    {
        m_errorText = ErrorTextOf(*parser);
        if (m_errorText.IsEmpty())
            m_errorText = PZString("Not a readable PZF file");
        return false;
    }
    m_parser = std::move(parser);
    m_fileName = fileName;
    return true;
}

void PlotFileData::Close()
{
    m_parser.reset();
    m_fileName = PZString();
}

bool PlotFileData::GetFileName(PZString& name) const
{
    if (!m_parser)
        return false;
    name = m_fileName;
    return true;
}

int PlotFileData::GetNumPlotBlocks() const
{
    return m_parser ? m_parser->GetNumBlocks(PZF_2DPLOTSERIES) : 0;
}

PZF2DPlotSeriesBlock* PlotFileData::GetReadBlock(int block) const
{
    if (!m_parser || block < 0 || block >= GetNumPlotBlocks())
        return nullptr;
    auto* series = static_cast<PZF2DPlotSeriesBlock*>(m_parser->GetBlockByIndex(PZF_2DPLOTSERIES, block));
    if (!series || !series->ReadBlock())
        return nullptr;
    return series;
}

bool PlotFileData::GetPlotBlockName(PZString& name, int block) const
{
    const PZF2DPlotSeriesBlock* series = GetReadBlock(block);
    if (!series)
        return false;
    name = series->GetName();
    return true;
}

int PlotFileData::GetNumSeries(int block) const
{
    PZF2DPlotSeriesBlock* series = GetReadBlock(block);
    return series ? series->GetNumItems() : 0;
}

PZString PlotFileData::GetSeriesName(int block, int series) const
{
    const PZF2DPlotSeriesBlock* data = GetReadBlock(block);
    if (!data || series < 0 || series >= data->GetSeriesNames().GetCount())
        return PZString("");
    return data->GetSeriesNames()[series];
}

PZPlotCurve* PlotFileData::CreateCurve(int block, int series) const
{
    PZF2DPlotSeriesBlock* data = GetReadBlock(block);
    if (!data || series < 0 || series >= data->GetNumItems())
        return nullptr;
    const PZFloatArray* x = data->GetXValues(series);
    const PZFloatArray* y = data->GetYValues(series);
    // The curve takes the shorter of the two arrays.
    if (!x || !y || x->GetCount() == 0 || y->GetCount() == 0)
        return nullptr;
    std::unique_ptr<PZPlotCurve> curve(new (std::nothrow) PZPlotCurve);
    if (!curve || !curve->SetValues(*x, *y) || curve->GetNumPoints() == 0)
        return nullptr;
    const PZVector color = data->GetSeriesColor(series);
    curve->SetColor(PZColorByte(ColorByte(color.x), ColorByte(color.y), ColorByte(color.z)));
    const PZStringArray& names = data->GetSeriesNames();
    if (series < names.GetCount())
        curve->SetName(names[series]);
    return curve.release();
}

int PlotFileData::FindSeries(int block, const PZString& name) const
{
    const PZF2DPlotSeriesBlock* data = GetReadBlock(block);
    if (!data)
        return -1;
    const PZStringArray& names = data->GetSeriesNames();
    for (int k = 0; k < names.GetCount(); ++k)
        if (std::strcmp(TextOf(names[k]), TextOf(name)) == 0)
            return k;
    return -1;
}

PlotFileData* CreatePlotFileData()
{
    return new (std::nothrow) PlotFileData;
}

void PlotFileDataDeleter::operator()(PlotFileData* data) const
{
    delete data;
}
