#include "access/YarroModBlocks.h"

#include "access/YarroModFile.h"

#include <cstring>

int PZYarroBlockHeader::ReadFields(PZYarroModFile* store, int32_t* const* fields, int n)
{
    if (!store)
        return -1;
    int32_t values[16];
    if (store->ReadInts(values, n) != n)
        return -1;
    for (int i = 0; i < n; ++i)
        *fields[i] = values[i];
    return 1;
}

int PZYarroBlockHeader::WriteFields(PZYarroModFile* store, const int32_t* const* fields, int n)
{
    if (!store)
        return -3;
    int32_t values[16];
    for (int i = 0; i < n; ++i)
        values[i] = *fields[i];
    return store->WriteInts(values, n) == n ? 1 : -3;
}

int PZYarroBlockHeader::Read(PZYarroModFile* store)
{
    int32_t* fields[] = {&headerSize, &payloadSize, &count, &extra};
    return ReadFields(store, fields, 4);
}

int PZYarroBlockHeader::Write(PZYarroModFile* store)
{
    const int32_t* fields[] = {&headerSize, &payloadSize, &count, &extra};
    return WriteFields(store, fields, 4);
}

// --- 1002 ---

void PZYarroBlock1002Header::SetName(const char* text)
{
    std::memset(name, 0, sizeof name);
    if (!text)
        return;
    size_t n = std::strlen(text);
    if (n > size_t(kNameBytes))
    {
        n = kNameBytes;
        // Back to the first byte of the character that would be cut.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(name, text, n);
}

int PZYarroBlock1002Header::Read(PZYarroModFile* store)
{
    int32_t* head[] = {&headerSize, &payloadSize, &caseNumber, &modelID, &runNumber, &analysisType, &referenceFlag,
                       &derivationKind};
    if (ReadFields(store, head, 8) != 1)
        return -1;
    std::memset(name, 0, sizeof name);
    if (store->ReadBytes(name, kNameBytes) != kNameBytes)
        return -1;
    int32_t* tail[] = {&termCount, &valueCount};
    return ReadFields(store, tail, 2);
}

int PZYarroBlock1002Header::Write(PZYarroModFile* store)
{
    const int32_t* head[] = {&headerSize, &payloadSize, &caseNumber, &modelID, &runNumber, &analysisType,
                             &referenceFlag, &derivationKind};
    if (WriteFields(store, head, 8) != 1 || store->WriteBytes(name, kNameBytes) != kNameBytes)
        return -3;
    const int32_t* tail[] = {&termCount, &valueCount};
    return WriteFields(store, tail, 2);
}

// --- 1003 to 1006 ---

int PZYarroBlock1003Header::Read(PZYarroModFile* store)
{
    int32_t* fields[] = {&headerSize, &payloadSize, &position, &attribute, &defaultComponent, &evaluationKind,
                         &slotCount, &subBlockType};
    return ReadFields(store, fields, 8);
}

int PZYarroBlock1003Header::Write(PZYarroModFile* store)
{
    const int32_t* fields[] = {&headerSize, &payloadSize, &position, &attribute, &defaultComponent,
                               &evaluationKind, &slotCount, &subBlockType};
    return WriteFields(store, fields, 8);
}

int PZYarroBlock1004Header::Read(PZYarroModFile* store)
{
    int32_t* fields[] = {&headerSize, &payloadSize, &position, &attribute, &defaultComponent, &evaluationKind,
                         &valueCount, &storageCode};
    return ReadFields(store, fields, 8);
}

int PZYarroBlock1004Header::Write(PZYarroModFile* store)
{
    const int32_t* fields[] = {&headerSize, &payloadSize, &position, &attribute, &defaultComponent,
                               &evaluationKind, &valueCount, &storageCode};
    return WriteFields(store, fields, 8);
}

int PZYarroBlock1005Header::Read(PZYarroModFile* store)
{
    int32_t* fields[] = {&headerSize, &payloadSize, &position, &attribute};
    return ReadFields(store, fields, 4);
}

int PZYarroBlock1005Header::Write(PZYarroModFile* store)
{
    const int32_t* fields[] = {&headerSize, &payloadSize, &position, &attribute};
    return WriteFields(store, fields, 4);
}

int PZYarroBlock1006Header::Read(PZYarroModFile* store)
{
    int32_t* fields[] = {&headerSize, &payloadSize};
    return ReadFields(store, fields, 2);
}

int PZYarroBlock1006Header::Write(PZYarroModFile* store)
{
    const int32_t* fields[] = {&headerSize, &payloadSize};
    return WriteFields(store, fields, 2);
}

// --- 2003 ---

void PZYarroBlock2003Header::Collect(int32_t** fields)
{
    int32_t* all[] = {&headerSize, &payloadSize, &slot, &pointGroupCount, &surfaceCount, &layerCount,
                      &packedCornerCount, &valueCount, &pointKindCount, &cornerCount, &pointCount};
    std::memcpy(fields, all, sizeof all);
}

int PZYarroBlock2003Header::Read(PZYarroModFile* store)
{
    int32_t* fields[11];
    Collect(fields);
    return ReadFields(store, fields, 11);
}

int PZYarroBlock2003Header::Write(PZYarroModFile* store)
{
    int32_t* fields[11];
    Collect(fields);
    return WriteFields(store, fields, 11);
}

int PZYarroBlock2003Header::WriteStreamed(PZYarroModFile* store)
{
    if (!store)
        return -3;
    int32_t* fields[11];
    Collect(fields);
    int32_t values[11];
    for (int i = 0; i < 11; ++i)
        values[i] = *fields[i];
    return store->WriteIntsStreamed(values, 11) == 11 ? 1 : -3;
}

int64_t PZYarroBlock2003Header::ComputePayloadSize() const
{
    return 4LL * (int64_t(valueCount) + pointKindCount + 3LL * cornerCount + 3LL * pointCount);
}
