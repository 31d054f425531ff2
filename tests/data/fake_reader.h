// A scripted reader for the database and manager tests: it logs every call, recognises files by
// a suffix and fails the operations it is told to fail.
#pragma once

#include "API/core/PZOProgress.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class FakeReader : public PZDataInterface
{
public:
    FakeReader(int type, std::string suffix, PZTrovikAPIInstance* owner = nullptr)
        : PZDataInterface(type, owner), suffix(std::move(suffix))
    {
    }

    PZDataFileTypeInfo GetFileTypeInfo() const override
    {
        PZDataFileTypeInfo info;
        info.typeName = suffix.c_str();
        info.description = ("Fake " + suffix).c_str();
        info.fileFilter = ("*" + suffix).c_str();
        return info;
    }
    bool CanReadFile(const PZStringArray& names) override
    {
        const std::string name = ~names[0];
        return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    PZDataInterface* CreateInterface(PZTrovikAPIInstance* owner) override
    {
        auto* reader = new FakeReader(GetType(), suffix, owner);
        reader->CopySettings(*this);
        reader->failing = failing;
        reader->fillMetaData = fillMetaData;
        return reader;
    }
    bool Open(const PZStringArray& names, PZProgress*) override
    {
        log.push_back("Open " + std::string(names.GetCount() ? ~names[0] : ""));
        if (failing.count("Open"))
            return SetError(PZString("FakeReader::Open"), 1101, "cannot open");
        SetOpen(true);
        return true;
    }
    bool Close() override
    {
        log.push_back("Close");
        return PZDataInterface::Close();
    }
    bool GetSet(const PZFEMSetSpec& spec, PZDataSet&, PZProgress* progress) override
    {
        return Read("GetSet", spec.m_setID, progress);
    }
    bool GetMetaData(PZDatabaseMetaData& out, PZProgress*) override
    {
        log.push_back("GetMetaData");
        if (failing.count("GetMetaData"))
            return SetError(PZString("FakeReader::GetMetaData"), 1203, "bad metadata");
        if (fillMetaData)
            fillMetaData(out);
        return true;
    }

    bool GetGeometry(const PZFEMGeometrySpec& spec, PZDataFEMGeometry& geometry, PZProgress* progress) override
    {
        geometry.SetID(spec.m_geometryID);
        if (fillGeometry)
            fillGeometry(geometry);
        return Read("GetGeometry", spec.m_geometryID, progress);
    }
    bool GetScalar(const PZFEMResultSpec& spec, PZDataScalarResult&, PZProgress* progress) override
    {
        return Read("GetScalar", spec.m_resultID, progress);
    }
    bool GetVector(const PZFEMResultSpec& spec, PZDataVectorResult&, PZProgress* progress) override
    {
        return Read("GetVector", spec.m_resultID, progress);
    }
    bool GetDisplacement(const PZFEMResultSpec& spec, PZDataDisplacements& result, PZProgress* progress) override
    {
        result.SetID(spec.m_resultID);
        if (fillDisplacements)
            fillDisplacements(result);
        return Read("GetDisplacement", spec.m_resultID, progress);
    }
    bool GetTransformations(const PZFEMResultSpec& spec, PZDataTransformations& result, PZProgress* progress) override
    {
        result.SetID(spec.m_resultID);
        return Read("GetTransformations", spec.m_resultID, progress);
    }
    bool GetVisibility(const PZFEMResultSpec& spec, PZDataVisibilityResult& result, PZProgress* progress) override
    {
        result.SetID(spec.m_resultID);
        return Read("GetVisibility", spec.m_resultID, progress);
    }

    std::string suffix;
    std::vector<std::string> log;
    std::set<std::string> failing;
    std::function<void(PZDatabaseMetaData&)> fillMetaData;
    std::function<void(PZDataFEMGeometry&)> fillGeometry;
    std::function<void(PZDataDisplacements&)> fillDisplacements;

private:
    bool Read(const std::string& what, int id, PZProgress* progress)
    {
        log.push_back(what + " " + std::to_string(id));
        PZProgress::ReportProgress(progress, 100);
        if (failing.count(what))
            return SetError(PZString("FakeReader::Read"), 1203, "cannot read %s", what.c_str());
        return true;
    }
};
