#include "postprocessor/access/YarroModBlocks.h"

#include "postprocessor/access/YarroModPair.h"

#include <algorithm>
#include <cstring>

int PZYarroBlockHeader::ReadFields(YarroModPair* store, int32_t* const* fields, int n)
{
    if (!store)
        return -1;
    int32_t values[kMaxFields];
    if (store->ReadInts(values, n) != n)
        return -1;
    for (int i = 0; i < n; ++i)
        *fields[i] = values[i];
    return 1;
}

int PZYarroBlockHeader::WriteFields(YarroModPair* store, const int32_t* const* fields, int n)
{
    if (!store)
        return -3;
    int32_t values[kMaxFields];
    for (int i = 0; i < n; ++i)
        values[i] = *fields[i];
    return store->WriteInts(values, n) == n ? 1 : -3;
}

int PZYarroBlockHeader::ListFields(int32_t** fields, std::initializer_list<int32_t*> own)
{
    std::copy(own.begin(), own.end(), fields);
    return int(own.size());
}

int PZYarroBlockHeader::Fields(int32_t** fields)
{
    return ListFields(fields, {&headerSize, &payloadSize, &count, &extra});
}

int PZYarroBlockHeader::Read(YarroModPair* store)
{
    int32_t* fields[kMaxFields];
    return ReadFields(store, fields, Fields(fields));
}

int PZYarroBlockHeader::Write(YarroModPair* store)
{
    int32_t* fields[kMaxFields];
    return WriteFields(store, fields, Fields(fields));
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

int PZYarroBlock1002Header::Read(YarroModPair* store)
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

int PZYarroBlock1002Header::Write(YarroModPair* store)
{
    const int32_t* head[] = {&headerSize, &payloadSize, &caseNumber, &modelID, &runNumber, &analysisType,
                             &referenceFlag, &derivationKind};
    if (WriteFields(store, head, 8) != 1 || store->WriteBytes(name, kNameBytes) != kNameBytes)
        return -3;
    const int32_t* tail[] = {&termCount, &valueCount};
    return WriteFields(store, tail, 2);
}

// --- 1003 to 1006 ---

int PZYarroBlock1003Header::Fields(int32_t** fields)
{
    return ListFields(fields, {&headerSize, &payloadSize, &position, &attribute, &defaultComponent, &evaluationKind,
                               &slotCount, &subBlockType});
}

int PZYarroBlock1004Header::Fields(int32_t** fields)
{
    return ListFields(fields, {&headerSize, &payloadSize, &position, &attribute, &defaultComponent, &evaluationKind,
                               &valueCount, &storageCode});
}

int PZYarroBlock1005Header::Fields(int32_t** fields)
{
    return ListFields(fields, {&headerSize, &payloadSize, &position, &attribute});
}

int PZYarroBlock1006Header::Fields(int32_t** fields)
{
    return ListFields(fields, {&headerSize, &payloadSize});
}

// --- 2003 ---

int PZYarroBlock2003Header::Fields(int32_t** fields)
{
    return ListFields(fields, {&headerSize, &payloadSize, &slot, &pointGroupCount, &surfaceCount, &layerCount,
                               &packedCornerCount, &valueCount, &pointKindCount, &cornerCount, &pointCount});
}

int PZYarroBlock2003Header::WriteStreamed(YarroModPair* store)
{
    if (!store)
        return -3;
    int32_t* fields[kMaxFields];
    const int n = Fields(fields);
    int32_t values[kMaxFields];
    for (int i = 0; i < n; ++i)
        values[i] = *fields[i];
    return store->WriteIntsStreamed(values, n) == n ? 1 : -3;
}

int64_t PZYarroBlock2003Header::ComputePayloadSize() const
{
    return 4LL * (int64_t(valueCount) + pointKindCount + 3LL * cornerCount + 3LL * pointCount);
}
