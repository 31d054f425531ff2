// Block headers of the user-data file pair kept beside a results database (".mod" data file,
// ".idx" index): one class per block type, each reading and writing the header fields that
// follow the block's type and ID through the pair's typed input and output, field by field,
// little-endian. The pair (YarroModPair.h) picks the class by block type.
//
// Cost: a few dozen bytes each; reading or writing a header is one buffered transfer per field.
#pragma once

#include <cstdint>
#include <initializer_list>

class YarroModPair;

// Block types of the data file.
enum : int32_t
{
    kModIndexBlock = 1000,
    kModSetBlock = 1001,
    kModCaseBlock = 1002,
    kModElementValueBlock = 1003,
    kModItemValueBlock = 1004,
    kModScanIndexBlock = 1005,
    kModUserVectorBlock = 1006,
    kModElementSubBlock = 2003,
};

// The base header (header size, payload size, count, extra), also used for the index block,
// set definitions and any type without a header of its own.
class PZYarroBlockHeader
{
public:
    PZYarroBlockHeader() = default;
    virtual ~PZYarroBlockHeader() = default;

    // The fields after type and ID: 1, or -1 without a store (or a short read).
    virtual int Read(YarroModPair* store);
    // 1, or -3 without a store (or a short write).
    virtual int Write(YarroModPair* store);

    static constexpr int kMaxFields = 16;

    int32_t blockType = 0;
    int32_t blockID = 0;
    int32_t headerSize = 0;
    int32_t payloadSize = 0;
    int32_t count = 0;
    int32_t extra = 0;

protected:
    // The header's int32 fields after type and ID in file order (header size and payload size
    // first), at most kMaxFields; their count. One list serves reading and writing, so the two
    // cannot disagree on the order.
    virtual int Fields(int32_t** fields);
    static int ListFields(int32_t** fields, std::initializer_list<int32_t*> own);
    int ReadFields(YarroModPair* store, int32_t* const* fields, int n);
    int WriteFields(YarroModPair* store, const int32_t* const* fields, int n);
};

// A user result case: identity, derivation, name and the sizes of its terms and value list.
class PZYarroBlock1002Header : public PZYarroBlockHeader
{
public:
    static constexpr int kNameBytes = 80;

    int Read(YarroModPair* store) override;
    int Write(YarroModPair* store) override;
    // Bytes of the reserved region used by the terms and a plain value list.
    int64_t GetUsedDataSize() const { return 16LL * termCount + 4LL * valueCount; }
    // Stores the text cut to 80 bytes without splitting a UTF-8 character.
    void SetName(const char* text);

    int32_t caseNumber = -1;
    int32_t modelID = -1;
    int32_t runNumber = -1;
    int32_t analysisType = -1;
    int32_t referenceFlag = 0;
    int32_t derivationKind = 3;
    char name[kNameBytes + 1] = {};
    int32_t termCount = 0;
    int32_t valueCount = 0;
};

// Element values of one result: the slot table of one offset per element.
class PZYarroBlock1003Header : public PZYarroBlockHeader
{
public:
    int32_t position = -1;
    int32_t attribute = -1;
    int32_t defaultComponent = -1;
    int32_t evaluationKind = -1;
    int32_t slotCount = 0;
    int32_t subBlockType = 0;

protected:
    int Fields(int32_t** fields) override;
};

// Float values per item (nodal values, or one record of an SRSS combination).
class PZYarroBlock1004Header : public PZYarroBlockHeader
{
public:
    int32_t position = -1;
    int32_t attribute = -1;
    int32_t defaultComponent = -1;
    int32_t evaluationKind = -1;
    int32_t valueCount = 0;
    int32_t storageCode = 0;

protected:
    int Fields(int32_t** fields) override;
};

// Scan index of a user scan.
class PZYarroBlock1005Header : public PZYarroBlockHeader
{
public:
    int32_t position = -1;
    int32_t attribute = -1;

protected:
    int Fields(int32_t** fields) override;
};

// User vectors: header size and payload size only.
class PZYarroBlock1006Header : public PZYarroBlockHeader
{
protected:
    int Fields(int32_t** fields) override;
};

// The values of one element inside an element value block; it has no type and ID of its own.
class PZYarroBlock2003Header : public PZYarroBlockHeader
{
public:
    static constexpr int kSize = 44;

    // The same fields through the pair's streaming handle.
    int WriteStreamed(YarroModPair* store);
    // 4 x (values + layers + 3 x corner positions + 3 x points), as a 64-bit number.
    int64_t ComputePayloadSize() const;

    int32_t slot = -1;
    int32_t pointGroupCount = -1;
    int32_t surfaceCount = -1;
    int32_t layerCount = -1;
    int32_t packedCornerCount = -1;
    int32_t valueCount = 0;
    int32_t pointKindCount = 0;
    int32_t cornerCount = 0;
    int32_t pointCount = 0;

protected:
    int Fields(int32_t** fields) override;
};
