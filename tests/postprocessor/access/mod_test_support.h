// Shared pieces of the user-data file tests: a scratch folder with a model list of two models
// (a small one of this folder's, or the database manager in the tests of the layer above) and a
// library database behind the application services, and a small writer of data files of any
// version, built field by field from the layout so that the store is checked against bytes it
// did not write itself.
#pragma once

#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroSet.h"
#include "API/core/PZOGeometricArrays.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroModelList.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/YarroServicesRecorder.h"

#include "API/data/PZODatabase.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using Bytes = std::vector<unsigned char>;

inline void PutI32(Bytes& b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(uint32_t(v) >> (8 * i)));
}
inline void PutI64(Bytes& b, int64_t v)
{
    for (int i = 0; i < 8; ++i)
        b.push_back(static_cast<unsigned char>(uint64_t(v) >> (8 * i)));
}
inline void PutF32(Bytes& b, float f)
{
    int32_t v;
    std::memcpy(&v, &f, 4);
    PutI32(b, v);
}
inline void PutFiller(Bytes& b, size_t n)
{
    static const unsigned char pattern[4] = {0x3A, 0x6F, 0x29, 0x00};
    for (size_t i = 0; i < n; ++i)
        b.push_back(pattern[i % 4]);
}
inline void PutText(Bytes& b, const char* text)
{
    const size_t n = std::strlen(text);
    for (size_t i = 0; i < 80; ++i)
        b.push_back(i < n ? static_cast<unsigned char>(text[i]) : 0);
}
inline void SetI32(Bytes& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(uint32_t(v) >> (8 * i));
}

// Named apart from the text-file helpers of tests/files/temp_folder.h, which this test program
// includes too: two inline functions of one name and arguments would be one function.
inline Bytes ReadPairFileBytes(const std::string& path)
{
    Bytes bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    return bytes;
}
inline void WritePairFileBytes(const std::string& path, const Bytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f)
    {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// A data file (and, from version 3, its index file) of any version, block by block.
struct ModBuilder
{
    int version;
    Bytes mod;
    std::vector<std::array<int64_t, 3>> entries;  // type, ID, offset

    explicit ModBuilder(int v) : version(v)
    {
        PutI32(mod, 0x6DEDA665);
        PutI32(mod, v);
        PutI32(mod, 1000);
        PutI32(mod, 0);
        const int capacity = v == 1 ? 10000 : v == 2 ? 6000000 : 1024;
        PutI32(mod, 16);
        PutI32(mod, capacity);
        PutI32(mod, 0);
        PutI32(mod, 0);
        PutFiller(mod, capacity);
    }
    int CaseCapacity() const { return version == 1 ? 10000 : 100000; }

    // Appends a block (type, ID, header words after the ID, payload) and indexes it.
    int64_t Add(int32_t type, int32_t id, const Bytes& headerAndPayload, bool index = true)
    {
        const int64_t at = int64_t(mod.size());
        PutI32(mod, type);
        PutI32(mod, id);
        mod.insert(mod.end(), headerAndPayload.begin(), headerAndPayload.end());
        if (index)
            entries.push_back({type, id, at});
        return at;
    }
    // A user case with a plain list of value IDs and optional (position, attribute) pairs.
    int64_t AddCase(int32_t id, int caseNumber, int model, const std::vector<int32_t>& values,
                    const std::vector<int32_t>& pairs = {})
    {
        Bytes b;
        for (int32_t v : {120, CaseCapacity(), caseNumber, model, 9999, 3, 0, 3})
            PutI32(b, v);
        PutText(b, "stored case");
        PutI32(b, 0);
        PutI32(b, int32_t(values.size()));
        Bytes data;
        for (int32_t v : values)
            PutI32(data, v);
        if (!pairs.empty())
        {
            PutI32(data, 10001);
            PutI32(data, int32_t(pairs.size() / 2));
            for (int32_t v : pairs)
                PutI32(data, v);
        }
        PutFiller(data, CaseCapacity() - data.size());
        b.insert(b.end(), data.begin(), data.end());
        return Add(1002, id, b);
    }
    int64_t AddNodal(int32_t id, int attribute, const std::vector<float>& values)
    {
        Bytes b;
        for (int32_t v : {32, int32_t(4 * values.size()), 3, attribute, -1, 5, int32_t(values.size()), 1})
            PutI32(b, v);
        for (float f : values)
            PutF32(b, f);
        return Add(1004, id, b);
    }
    void Write(const std::string& modPath, const std::string& indexPath)
    {
        Bytes out = mod;
        SetI32(out, 24, int32_t(entries.size()));
        Bytes index;
        if (version <= 2)
            for (size_t i = 0; i < entries.size(); ++i)
                for (int k = 0; k < 3; ++k)
                    SetI32(out, 32 + 12 * i + 4 * k, int32_t(entries[i][k]));
        else
        {
            PutI32(index, 200276);
            PutI32(index, version);
            for (const auto& e : entries)
            {
                PutI32(index, int32_t(e[0]));
                PutI32(index, int32_t(e[1]));
                if (version == 3)
                    PutI32(index, int32_t(e[2]));
                else
                    PutI64(index, e[2]);
            }
            WritePairFileBytes(indexPath, index);
        }
        WritePairFileBytes(modPath, out);
    }
};

// Application services that answer with one library database, whose sets the store keeps.
class ModServices : public YarroServicesRecorder
{
public:
    PZDatabase* GetFirstDatabase() override { return database; }
    PZDatabase* database = nullptr;
};

// The models of one database and its name, as the store asks for them: the list owns its models.
class ModModelList : public PZYarroModelList
{
public:
    int GetModelCount() const override { return int(m_models.size()); }
    PZYarroModel* GetModelAt(int position) const override
    {
        return position >= 0 && position < GetModelCount() ? m_models[size_t(position)].get() : nullptr;
    }
    PZYarroModel* GetModel(int id) const override
    {
        for (const auto& model : m_models)
            if (model->GetID() == id)
                return model.get();
        return nullptr;
    }
    bool AddModel(PZYarroModel* model) override
    {
        m_models.emplace_back(model);
        return true;
    }
    PZYarroResultCase* GetResultCase(int m, int caseId) const override
    {
        const PZYarroModel* model = GetModel(m);
        return model ? model->FindResultCase(caseId) : nullptr;
    }
    const PZString& GetDatabaseName() const override { return m_name; }
    // As the manager's: the models are found by ID without an index to rebuild.
    void RebuildModelIndex() {}
    void SetDatabaseName(const char* name) { m_name = name; }

private:
    std::vector<std::unique_ptr<PZYarroModel>> m_models;
    PZString m_name;
};

// A scratch folder holding database "R12.HIN" of one first-level model (ID 1) with database set 3,
// and a second model (ID 2), in a model list of the kind List.
template <class List> class ModFileTestOn : public QuietErrorsTest
{
protected:
    void SetUp() override
    {
        QuietErrorsTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "hesko-mod-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        auto* model = new PZYarroModel();
        model->SetID(1);
        model->SetLevel(1);
        auto* set = new PZYarroSet();
        set->SetID(3);
        model->AddElementSet(set);
        manager.AddModel(model);
        // A second model, so that cases and sets of two models are this database's.
        auto* second = new PZYarroModel();
        second->SetID(2);
        second->SetLevel(1);
        manager.AddModel(second);
        manager.RebuildModelIndex();
        manager.SetDatabaseName((folder + "/R12.HIN").c_str());
        services.database = &database;
        PZYarroModFile::BuildPaths(manager.GetDatabaseName(), modPath, indexPath);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        QuietErrorsTest::TearDown();
    }
    std::string Mod() const { return ~modPath; }
    std::string Index() const { return ~indexPath; }
    // A store opened on the manager (the pair need not exist).
    void OpenStore(PZYarroModFile& store) { store.Open(&manager); }

    static PZYarroResultCase* NewCase(int number, int kind = PZYarroResultCase::kUserCombination)
    {
        auto* rc = new PZYarroResultCase();
        rc->SetID(number);
        rc->SetCaseNumber(number);
        rc->SetRunNumber(9999);
        rc->SetKind(3);
        rc->SetDerivationKind(kind);
        rc->SetUserText("combination");
        return rc;
    }

    std::string folder;
    List manager;
    PZDatabase database;
    ModServices services;
    PZString modPath, indexPath;
};

using ModFileTest = ModFileTestOn<ModModelList>;
