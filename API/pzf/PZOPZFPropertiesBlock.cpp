#include "API/pzf/PZOPZFPropertiesBlock.h"

#include "API/core/PZOColor.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOValueTypes.h"
#include "API/pzf/PZOPZFParser.h"

#include <climits>
#include <new>

namespace
{

constexpr int kHeaderSize = 20;
constexpr int kRecordHeaderSize = 16;
constexpr int kFirstNewClassType = 125;
constexpr const char* kNoASCII = "ASCII Settings not supported";

// File code, value type and value bytes of each storable kind (-1: the value's own length).
struct FileValueKind
{
    int fileCode;
    int valueType;
    int dataSize;
};

const FileValueKind kKinds[] = {
    {1, PZ_PT_INT, 4},     {2, PZ_PT_FLOAT, 4},   {3, PZ_PT_BOOL, 4},        {4, PZ_PT_VECTOR, 12},
    {5, PZ_PT_MATRIX, 64}, {6, PZ_PT_STRING, -1}, {7, PZ_PT_COLOR, 12},      {8, PZ_PT_RESULT_ID, 8},
    {9, PZ_PT_RAW, -1},    {10, PZ_PT_COLOR_RGBA, 16}, {11, PZ_PT_PART_ITEM, 24},
};

const FileValueKind* KindOfType(int valueType)
{
    for (const FileValueKind& kind : kKinds)
        if (kind.valueType == valueType)
            return &kind;
    return nullptr;
}

const FileValueKind* KindOfCode(int fileCode)
{
    for (const FileValueKind& kind : kKinds)
        if (kind.fileCode == fileCode)
            return &kind;
    return nullptr;
}

// Value bytes of a property as written (Raw: its announced length, no bytes follow).
int ValueBytes(const PZPropertyValue& value, const FileValueKind* kind)
{
    if (!kind)
        return 0;
    if (kind->valueType == PZ_PT_STRING)
        return value.GetString().GetLength() + 1;
    if (kind->valueType == PZ_PT_RAW)
        return value.GetDataSize();
    return kind->dataSize;
}

} // namespace

PZFPropertiesBlock::PZFPropertiesBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZFPropertiesBl");
    m_type = PZF_PROPERTIES;
    NewGroup(-1);
}

PZFPropertiesBlock::~PZFPropertiesBlock()
{
    PZRefCountClass::Release(m_group);
}

bool PZFPropertiesBlock::NewGroup(int classType)
{
    PZRefCountClass::Release(m_group);
    m_group = new (std::nothrow) PZPropertyGroupAPI;
    if (!m_group)
        return SetAllocationError(PZ_LOCATION);
    m_group->AddRef();
    return m_group->SetClassType(classType) || SetAllocationError(PZ_LOCATION);
}

PZString PZFPropertiesBlock::GetDumpText()
{
    PZString text = PZFBlock::GetDumpText() + PZString::FromFormat("\nID: %d\nNum properties: %d", m_id,
                                                                   m_numProperties);
    if (!m_group)
        return text;
    const int classType = m_group->GetClassType();
    text += PZString::FromFormat("\nClass Type: %s (ID: %d)", ~PZGetClassTypeName(classType), classType);
    if (!m_read)
        return text;
    if (m_group->GetNumContexts() > 0)
    {
        text += "\nContext: ";
        for (int i = 0; i < m_group->GetNumContexts(); ++i)
            text += PZString::FromFormat("[%d]:%d  ", i, m_group->GetContext(i));
    }
    for (int i = 0; i < m_group->GetNumProperties(); ++i)
    {
        const PZPropertyValue* value = m_group->GetProperty(i);
        text += PZString::FromFormat("\n%s (%d) = %s", ~PZGetPropertyConstantName(value->GetID()), value->GetID(),
                                     ~value->GetAsString());
    }
    return text;
}

bool PZFPropertiesBlock::ParseBlock()
{
    ClearError();
    if (!m_parser || !SaveFilePosition())
        return false;
    m_read = false;
    if (m_parser->IsASCII())
        return Error(kNoASCII);
    const int headerSize = m_parser->ReadOneInt(nullptr);
    const int dataSize = m_parser->ReadOneInt(nullptr);
    const int classType = m_parser->ReadOneInt(nullptr);
    const int count = m_parser->ReadOneInt(nullptr);
    const int contextSize = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    if (!CheckHeaderSize(headerSize, kHeaderSize))
        return false;
    if (!m_parser->SkipBytes(headerSize - kHeaderSize))
        return FileError("Error skipping header");
    const int contexts = PZGetNumClassContexts(classType);
    if (contexts != -1 && contextSize != 4 + 4 * contexts)
        return FileError(PZString::FromFormat("Illegal context size specified\n%s", ~m_parser->GetPositionText()));
    // Every property takes at least its record header.
    const int64_t valueBytes = PeekValueBytes(dataSize);
    if (count < 0 || valueBytes < 0 || (int64_t)count * kRecordHeaderSize > valueBytes)
        return FileError(PZString::FromFormat("%d properties do not fit in a data section of %d bytes. %s", count,
                                              dataSize, ~m_parser->GetPositionText()));
    if (!NewGroup(classType))
        return false;
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    m_classType = classType;
    m_numProperties = count;
    m_parsed = true;
    return true;
}

bool PZFPropertiesBlock::ReadBlock()
{
    if (m_parser && m_parser->IsASCII())
        return Error(kNoASCII);
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!m_group)
        return SetAllocationError(PZ_LOCATION);
    if (!RestoreFilePosition())
        return false;
    if (!SkipHeader())
        return FileError("Error skipping header");
    if (PZGetNumClassContexts(m_group->GetClassType()) == -1)
    {
        // A class type this library does not know: its properties are passed over.
        if (!SkipDataAndCheckEnd(m_dataSectionSize))
            return false;
        m_read = true;
        return true;
    }
    if (!m_parser->StartReadDataBlock(m_dataSectionSize))
        return FileError("Error reading data block from file");
    const bool ok = ReadProperties();
    m_parser->FinishReadDataBlock();
    if (!ok)
        return false;
    m_read = true;
    return true;
}

bool PZFPropertiesBlock::ReadProperties()
{
    const int lists = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading data block from file");
    if (lists != 1)
        return Error("One and only one context per group supported.");
    const int n = m_group->GetNumContexts();
    if (n <= 0)
        return Error("Illegal class type specified");
    if ((int64_t)4 * n + (int64_t)m_numProperties * kRecordHeaderSize > m_parser->GetDataBlockRemaining())
        return FileError("The properties do not fit in the data section");
    PZIntArray contexts;
    if (!contexts.Alloc(n, -1, true))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < n; ++i)
        contexts[i] = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading data block from file");
    m_group->RemoveAllProperties();
    m_group->SetGroupID(m_id);
    if (!m_group->SetContextList(contexts))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < m_numProperties; ++i)
        if (!ReadProperty())
            return false;
    return true;
}

bool PZFPropertiesBlock::ReadProperty()
{
    const int headerSize = m_parser->ReadOneInt(nullptr);
    const int dataSize = m_parser->ReadOneInt(nullptr);
    const int id = m_parser->ReadOneInt(nullptr);
    const int fileCode = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading data block from file");
    if (headerSize < kRecordHeaderSize || headerSize > PZF_MAX_HEADER_SIZE)
        return FileError(PZString::FromFormat("Illegal property header size %d", headerSize));
    if (!m_parser->SkipBytes(headerSize - kRecordHeaderSize))
        return FileError("Error reading data block from file");
    const FileValueKind* kind = KindOfCode(fileCode);
    if (kind && kind->valueType == PZ_PT_RAW)
        return true;   // only its length is in the file
    if (dataSize < 0 || dataSize > m_parser->GetDataBlockRemaining())
        return FileError(PZString::FromFormat("Illegal property data size %d", dataSize));
    // Unknown codes and sizes that differ from their kind are passed over by their size.
    if (!kind || (kind->dataSize >= 0 && kind->dataSize != dataSize))
        return m_parser->SkipBytes(dataSize) || FileError("Error reading data block from file");

    int32_t ints[6] = {};
    float floats[16] = {};
    bool stored = true;
    switch (kind->valueType)
    {
    case PZ_PT_INT:
        stored = m_group->SetInt(id, m_parser->ReadOneInt(nullptr), false);
        break;
    case PZ_PT_FLOAT:
        stored = m_group->SetFloat(id, m_parser->ReadOneFloat(nullptr), false);
        break;
    case PZ_PT_BOOL:
        stored = m_group->SetBool(id, m_parser->ReadOneInt(nullptr) != 0, false);
        break;
    case PZ_PT_VECTOR:
    {
        PZVector v;
        m_parser->ReadOneVector(&v);
        stored = m_group->SetVector(id, v, false);
        break;
    }
    case PZ_PT_MATRIX:
    {
        PZMatrix4 m;
        for (float& e : m.m)
            e = m_parser->ReadOneFloat(nullptr);
        stored = m_group->SetMatrix(id, m, false);
        break;
    }
    case PZ_PT_STRING:
    {
        PZString text;
        if (dataSize > 0)
        {
            PZUbyteArray bytes;
            if (!bytes.Alloc(dataSize + 1, -1, true))
                return SetAllocationError(PZ_LOCATION);
            m_parser->ReadBytes(bytes.GetData(), dataSize);
            bytes[dataSize] = 0;
            text = PZString(reinterpret_cast<const char*>(bytes.GetData()));
        }
        stored = m_group->SetString(id, text, false);
        break;
    }
    case PZ_PT_COLOR:
        for (int i = 0; i < 3; ++i)
            ints[i] = m_parser->ReadOneInt(nullptr);
        stored = m_group->SetColor(id, PZColorByte(PZubyte(ints[0]), PZubyte(ints[1]), PZubyte(ints[2])), false);
        break;
    case PZ_PT_RESULT_ID:
        ints[0] = m_parser->ReadOneInt(nullptr);
        ints[1] = m_parser->ReadOneInt(nullptr);
        stored = m_group->SetResultID(id, PZIntPair(ints[0], ints[1]), false);
        break;
    case PZ_PT_COLOR_RGBA:
        for (int i = 0; i < 4; ++i)
            floats[i] = m_parser->ReadOneFloat(nullptr);
        stored = m_group->SetColorRGBA(id, PZColorRGBA(floats[0], floats[1], floats[2], floats[3]), false);
        break;
    case PZ_PT_PART_ITEM:
    {
        for (int& word : ints)
            word = m_parser->ReadOneInt(nullptr);
        // File order: model, state, geometry, part, item, sub-item.
        PZPartItemKey key;
        key.frameID = ints[0];
        key.frameIndex = ints[1];
        key.partIndex = ints[2];
        key.partID = ints[3];
        key.itemIndex = ints[4];
        key.subItem = PZubyte(ints[5] & 0xFF);
        stored = m_group->SetPartItem(id, key, false);
        break;
    }
    default:
        return m_parser->SkipBytes(dataSize) || FileError("Error reading data block from file");
    }
    if (m_parser->HasError())
        return FileError("Error reading data block from file");
    return stored || SetAllocationError(PZ_LOCATION);
}

bool PZFPropertiesBlock::WriteBlock()
{
    if (!m_group)
        return SetAllocationError(PZ_LOCATION);
    return WritePropertiesBlock(*m_group);
}

bool PZFPropertiesBlock::WritePropertiesBlock(const PZPropertyGroupAPI& group)
{
    if (!m_parser)
        return false;
    if (m_parser->IsASCII())
        return Error(kNoASCII);
    const int classType = group.GetClassType();
    if (!group.IsContextValid())
        return Error(PZString::FromFormat("Property block (class: %d) has an illegal context", classType));
    const int n = group.GetNumContexts();
    int64_t dataBytes = 4 + 4 * (int64_t)n;
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue& value = *group.GetProperty(i);
        const FileValueKind* kind = KindOfType(value.GetType());
        dataBytes += kRecordHeaderSize + (kind && kind->valueType != PZ_PT_RAW ? ValueBytes(value, kind) : 0);
    }
    if (dataBytes > INT_MAX)
        return Error("Too many property values for one block");
    m_parser->Write(PZFBlockTypeToCode(classType < kFirstNewClassType ? PZF_PROPERTIES : PZF_PROPERTIES_NEW));
    m_parser->Write(m_id);
    if (m_parser->HasError())
        return Error("Error writing the header");
    if (!m_parser->StartWriteDataBlock(int(dataBytes)))
        return SetAllocationError(PZ_LOCATION);
    m_parser->Write(1);
    for (int i = 0; i < n; ++i)
        m_parser->Write(group.GetContext(i));
    for (int i = 0; i < group.GetNumProperties(); ++i)
        WriteProperty(*group.GetProperty(i));
    return WriteBinaryFrame([&](int dataSize) {
        const int32_t header[5] = {kHeaderSize, dataSize, classType, group.GetNumProperties(), 4 + 4 * n};
        m_parser->Write(header, sizeof(header));
    }) && !m_parser->HasError();
}

bool PZFPropertiesBlock::WriteProperty(const PZPropertyValue& value)
{
    const FileValueKind* kind = KindOfType(value.GetType());
    const int32_t header[4] = {kRecordHeaderSize, ValueBytes(value, kind), value.GetID(), kind ? kind->fileCode : -1};
    m_parser->Write(header, sizeof(header));
    if (!kind)
        return true;
    switch (kind->valueType)
    {
    case PZ_PT_INT:
        return m_parser->Write(value.GetInt());
    case PZ_PT_FLOAT:
        return m_parser->Write(value.GetFloat());
    case PZ_PT_BOOL:
        return m_parser->Write(value.GetBool() ? 1 : 0);
    case PZ_PT_VECTOR:
        return m_parser->Write(value.GetVector());
    case PZ_PT_MATRIX:
    {
        const PZMatrix4 m = value.GetMatrix();
        for (float e : m.m)
            m_parser->Write(e);
        return true;
    }
    case PZ_PT_STRING:
    {
        const PZString text = value.GetString();
        return m_parser->Write(~text, text.GetLength() + 1);
    }
    case PZ_PT_COLOR:
    {
        const PZColorByte c = value.GetColor();
        const int32_t rgb[3] = {c.red, c.green, c.blue};
        return m_parser->Write(rgb, sizeof(rgb));
    }
    case PZ_PT_RESULT_ID:
    {
        const PZIntPair pair = value.GetResultID();
        const int32_t words[2] = {pair.first, pair.second};
        return m_parser->Write(words, sizeof(words));
    }
    case PZ_PT_COLOR_RGBA:
    {
        const PZColorRGBA c = value.GetColorRGBA();
        const float rgba[4] = {c.red, c.green, c.blue, c.alpha};
        return m_parser->Write(rgba, sizeof(rgba));
    }
    case PZ_PT_PART_ITEM:
    {
        const PZPartItemKey k = value.GetPartItem();
        const int32_t words[6] = {k.frameID, k.frameIndex, k.partIndex, k.partID, k.itemIndex, k.subItem};
        return m_parser->Write(words, sizeof(words));
    }
    default:
        return true;   // Raw: its length only
    }
}

void PZFPropertiesBlock::FreeBlock()
{
    // A fresh group of the parsed class, so a later read fills it again.
    NewGroup(m_classType);
    m_read = false;
}
