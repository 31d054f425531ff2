// A data interface that reads nothing: the base of the fake readers a test hands a database to
// answer the one or two questions it is about.
#pragma once

#include "API/data/PZODataInterface.h"

class StubReader : public PZDataInterface
{
public:
    explicit StubReader(int type = 0) : PZDataInterface(type, nullptr) {}
    PZDataFileTypeInfo GetFileTypeInfo() const override { return PZDataFileTypeInfo(); }
    bool CanReadFile(const PZStringArray&) override { return false; }
    PZDataInterface* CreateInterface(PZTrovikAPIInstance*) override { return nullptr; }
    bool Open(const PZStringArray&, PZProgress*) override { return true; }
    bool GetMetaData(PZDatabaseMetaData&, PZProgress*) override { return true; }
};
