#include "platform/hif/HifStore.h"

#include "platform/fileio/RegularFile.h"
#include "platform/settings/SettingsStore.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include <cstring>
#include <filesystem>
#include <new>
#include <strings.h>
#include <unordered_set>

namespace hesko::hif {

namespace {

constexpr char kMagic[4] = {'Y', 'H', 'I', 'F'};
constexpr uint32_t kVersion = 1;
constexpr size_t kModelHeaderBytes = 8;
constexpr size_t kRecordHeaderBytes = 36;
// The flag in a record's name place that marks the first record of its name and keys.
constexpr uint32_t kFirstOfKeys = 0x80000000u;

uint64_t NameBits(const std::array<char, 8>& name)
{
    uint64_t bits = 0;
    std::memcpy(&bits, name.data(), 8);
    return bits;
}

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Little-endian reader over a file image that remembers where a fault was found.
class ImageReader
{
public:
    ImageReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_size - m_pos; }
    bool U32(uint32_t* value)
    {
        if (Remaining() < 4) return false;
        *value = uint32_t(m_data[m_pos]) | uint32_t(m_data[m_pos + 1]) << 8 |
                 uint32_t(m_data[m_pos + 2]) << 16 | uint32_t(m_data[m_pos + 3]) << 24;
        m_pos += 4;
        return true;
    }
    bool Bytes(void* out, size_t n)
    {
        if (Remaining() < n) return false;
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

bool ValidContentFormat(uint32_t content, uint32_t format)
{
    if (content == uint32_t(HifContent::Results)) return format == uint32_t(HifFormat::Database);
    if (content == uint32_t(HifContent::Interface) || content == uint32_t(HifContent::Wave))
        return format == uint32_t(HifFormat::Formatted) || format == uint32_t(HifFormat::Unformatted);
    return false;
}

struct ParseFault
{
    uint64_t position = 0;
    std::string what;
};

bool Fail(ParseFault* fault, uint64_t position, std::string what)
{
    fault->position = position;
    fault->what = std::move(what);
    return false;
}

bool ParseRecord(ImageReader& in, int32_t model, HifStore& store, std::vector<uint32_t>& words,
                 ParseFault* fault)
{
    const size_t start = in.Position();
    if (in.Remaining() < kRecordHeaderBytes) return Fail(fault, start, "record header cut short");
    HifRecordInfo info;
    info.model = model;
    uint32_t keyCount = 0, valueStart = 0, complex = 0, wordCount = 0;
    uint32_t keys[3] = {};
    in.Bytes(info.name.data(), 8);
    for (char c : info.name)
        if (c < 32 || c > 126) return Fail(fault, start, "record name holds a control character");
    in.U32(&keyCount);
    for (uint32_t& key : keys) in.U32(&key);
    in.U32(&valueStart);
    in.U32(&complex);
    const size_t countPosition = in.Position();
    in.U32(&wordCount);
    if (keyCount > 3) return Fail(fault, start + 8, "key count " + std::to_string(keyCount) + " above 3");
    if (wordCount < 1) return Fail(fault, countPosition, "record without words");
    if (uint64_t(wordCount) * 4 > in.Remaining())
        return Fail(fault, countPosition,
                    "word count " + std::to_string(wordCount) + " beyond the end of the file");
    if (valueStart == 1 || valueStart > wordCount)
        return Fail(fault, start + 24, "first value word outside the record");
    if (complex > 1) return Fail(fault, start + 28, "complex flag not 0 or 1");
    if (complex && valueStart > 0 && (wordCount - valueStart + 1) % 2 != 0)
        return Fail(fault, start + 28, "complex values without their imaginary parts");
    info.keyCount = int(keyCount);
    for (int i = 0; i < 3; ++i) info.keys[i] = int32_t(keys[i]);
    info.valueStart = valueStart;
    info.complex = complex != 0;
    info.wordCount = wordCount;
    const size_t wordsPosition = in.Position();
    words.resize(wordCount);
    for (uint32_t& word : words) in.U32(&word);
    float first = 0;
    std::memcpy(&first, &words[0], 4);
    if (!(first == float(wordCount)))
        return Fail(fault, wordsPosition, "word 1 does not hold the record's length");
    store.Add(info, words.data());
    return true;
}

bool ParseImage(const uint8_t* data, size_t size, HifStore** made, std::unique_ptr<HifStore>& owner,
                ParseFault* fault)
{
    ImageReader in(data, size);
    char magic[4] = {};
    uint32_t version = 0, content = 0, format = 0, modelCount = 0, reserved = 0;
    if (!in.Bytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0)
        return Fail(fault, 0, "not an interface file of this library (magic)");
    if (!in.U32(&version)) return Fail(fault, 4, "header cut short");
    if (version != kVersion) return Fail(fault, 4, "unsupported version " + std::to_string(version));
    if (!in.U32(&content) || !in.U32(&format) || !in.U32(&modelCount) || !in.U32(&reserved))
        return Fail(fault, in.Position(), "header cut short");
    if (!ValidContentFormat(content, format)) return Fail(fault, 8, "unknown content or format");
    if (uint64_t(modelCount) * kModelHeaderBytes > in.Remaining())
        return Fail(fault, 16, "model count " + std::to_string(modelCount) + " beyond the end of the file");
    owner = std::make_unique<HifStore>(HifContent(content), HifFormat(format));
    std::unordered_set<int32_t> seen;
    std::vector<uint32_t> words;
    for (uint32_t m = 0; m < modelCount; ++m)
    {
        const size_t start = in.Position();
        uint32_t id = 0, recordCount = 0;
        if (!in.U32(&id) || !in.U32(&recordCount)) return Fail(fault, start, "model header cut short");
        if (!seen.insert(int32_t(id)).second)
            return Fail(fault, start, "model " + std::to_string(int32_t(id)) + " appears twice");
        if (uint64_t(recordCount) * kRecordHeaderBytes > in.Remaining())
            return Fail(fault, start + 4,
                        "record count " + std::to_string(recordCount) + " beyond the end of the file");
        for (uint32_t r = 0; r < recordCount; ++r)
            if (!ParseRecord(in, int32_t(id), *owner, words, fault)) return false;
    }
    if (in.Remaining() != 0) return Fail(fault, in.Position(), "bytes after the last model");
    *made = owner.get();
    return true;
}

}  // namespace

const char* HifFormatText(HifFormat format)
{
    switch (format)
    {
    case HifFormat::Formatted: return "FORMATTED";
    case HifFormat::Unformatted: return "UNFORMATTED";
    case HifFormat::Database: return "VENDAL";
    }
    return "";
}

std::array<char, 8> HifRecordName(std::string_view text)
{
    std::array<char, 8> name;
    name.fill(' ');
    for (size_t i = 0; i < text.size() && i < 8; ++i) name[i] = text[i] == '\0' ? ' ' : text[i];
    return name;
}

bool HifStore::KeyTuple::operator==(const KeyTuple& o) const
{
    return name == o.name && keyCount == o.keyCount && keys[0] == o.keys[0] && keys[1] == o.keys[1] &&
           keys[2] == o.keys[2];
}

size_t HifStore::KeyTupleHash::operator()(const KeyTuple& k) const
{
    uint64_t h = k.name * 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 3; ++i) h = (h ^ uint32_t(k.keys[i])) * 0x100000001B3ull;
    return size_t(h ^ uint64_t(k.keyCount));
}

HifStore::KeyTuple HifStore::MakeTuple(const std::array<char, 8>& name, int keyCount, const int32_t* keys)
{
    KeyTuple tuple{NameBits(name), keyCount, {0, 0, 0}};
    for (int i = 0; i < keyCount && i < 3; ++i) tuple.keys[i] = keys[i];
    return tuple;
}

void HifStore::Add(const HifRecordInfo& info, const uint32_t* words)
{
    const uint32_t index = uint32_t(m_records.size());
    HifRecordInfo stored = info;
    stored.firstWord = m_words.size();
    m_words.insert(m_words.end(), words, words + info.wordCount);
    m_records.push_back(stored);
    m_nextSame.push_back(-1);
    auto [it, isNew] = m_models.try_emplace(info.model);
    if (isNew) m_modelOrder.push_back(info.model);
    ModelIndex& model = it->second;
    std::vector<uint32_t>& named = model.byName[NameBits(info.name)].records;
    const uint32_t place = uint32_t(named.size());
    named.push_back(index);
    auto [chain, first] = model.byKeys.try_emplace(MakeTuple(info.name, info.keyCount, info.keys.data()),
                                                   std::pair<uint32_t, uint32_t>{index, index});
    if (!first)
    {
        m_nextSame[chain->second.second] = index;
        chain->second.second = index;
    }
    m_namePlace.push_back(place | (first ? kFirstOfKeys : 0u));
}

const std::vector<uint32_t>* HifStore::RecordsNamed(int32_t model, const std::array<char, 8>& name) const
{
    auto m = m_models.find(model);
    if (m == m_models.end()) return nullptr;
    auto n = m->second.byName.find(NameBits(name));
    return n == m->second.byName.end() ? nullptr : &n->second.records;
}

int64_t HifStore::Find(int32_t model, const std::array<char, 8>& name, int keyCount, const int32_t* keys) const
{
    auto m = m_models.find(model);
    if (m == m_models.end() || keyCount < 0 || keyCount > 3) return -1;
    auto n = m->second.byName.find(NameBits(name));
    if (n == m->second.byName.end())
        return -1;
    const NameRecords& named = n->second;
    // The record after the last one found, when it is the first of exactly these keys.
    const uint32_t next = named.cursor.load(std::memory_order_relaxed);
    if (next < named.records.size())
    {
        const uint32_t record = named.records[next];
        const HifRecordInfo& info = m_records[record];
        bool same = (m_namePlace[record] & kFirstOfKeys) != 0 && info.keyCount == keyCount;
        for (int i = 0; same && i < keyCount; ++i)
            same = info.keys[size_t(i)] == keys[i];
        if (same)
        {
            named.cursor.store(next + 1, std::memory_order_relaxed);
            return int64_t(record);
        }
    }
    auto it = m->second.byKeys.find(MakeTuple(name, keyCount, keys));
    if (it == m->second.byKeys.end())
        return -1;
    const uint32_t record = it->second.first;
    named.cursor.store((m_namePlace[record] & ~kFirstOfKeys) + 1, std::memory_order_relaxed);
    return int64_t(record);
}

std::vector<uint32_t> HifStore::RecordsOfModel(int32_t model) const
{
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].model == model) out.push_back(i);
    return out;
}

std::vector<uint8_t> HifStore::Serialize() const
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, kVersion);
    PutU32(out, uint32_t(m_content));
    PutU32(out, uint32_t(m_format));
    PutU32(out, uint32_t(m_modelOrder.size()));
    PutU32(out, 0);
    // Records of one model are written together, whatever order they were added in.
    std::unordered_map<int32_t, std::vector<uint32_t>> byModel;
    for (uint32_t i = 0; i < m_records.size(); ++i) byModel[m_records[i].model].push_back(i);
    for (int32_t model : m_modelOrder)
    {
        const std::vector<uint32_t>& records = byModel[model];
        PutU32(out, uint32_t(model));
        PutU32(out, uint32_t(records.size()));
        for (uint32_t r : records)
        {
            const HifRecordInfo& info = m_records[r];
            out.insert(out.end(), info.name.begin(), info.name.end());
            PutU32(out, uint32_t(info.keyCount));
            for (int32_t key : info.keys) PutU32(out, uint32_t(key));
            PutU32(out, info.valueStart);
            PutU32(out, info.complex ? 1 : 0);
            PutU32(out, info.wordCount);
            const uint32_t* words = Words(r);
            for (uint32_t w = 0; w < info.wordCount; ++w) PutU32(out, words[w]);
        }
    }
    return out;
}

std::unique_ptr<HifStore> HifParse(const uint8_t* data, size_t size, uint64_t* errorPosition,
                                   std::string* error)
{
    std::unique_ptr<HifStore> owner;
    HifStore* made = nullptr;
    ParseFault fault;
    if (ParseImage(data, size, &made, owner, &fault)) return owner;
    if (errorPosition) *errorPosition = fault.position;
    if (error) *error = fault.what;
    return nullptr;
}

std::string HifFindFile(const std::string& path)
{
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) return path;
    // Superelement file names are made in upper case; on disk they may be in another case.
    const std::filesystem::path wanted(path);
    const std::filesystem::path folder = wanted.has_parent_path() ? wanted.parent_path() : ".";
    const std::string name = wanted.filename().string();
    for (std::filesystem::directory_iterator it(folder, ignored), end; !ignored && it != end; it.increment(ignored))
        if (strcasecmp(it->path().filename().c_str(), name.c_str()) == 0)
            return wanted.has_parent_path() ? it->path().string() : it->path().filename().string();
    return path;
}

std::unique_ptr<HifStore> HifReadFile(const std::string& path, uint64_t* errorPosition, std::string* error)
{
    if (errorPosition) *errorPosition = 0;
    // Only a regular file: a folder, device or FIFO has no size to read whole.
    FILE* file = fileio::OpenRegularFile(HifFindFile(path), "rb");
    if (!file)
    {
        if (error) *error = errno == EISDIR || errno == fileio::kNotRegularFile
                                ? "cannot be opened: " + fileio::OpenFailureText(errno)
                                : std::string("cannot be opened");
        return nullptr;
    }
    const int64_t size = fileio::StreamSize(file);
    std::vector<uint8_t> image;
    bool ok = size >= 0 && uint64_t(size) <= SIZE_MAX;
    if (ok)
    {
        try
        {
            image.resize(size_t(size));
        }
        catch (const std::bad_alloc&)
        {
            ok = false;
        }
    }
    ok = ok && std::fread(image.data(), 1, image.size(), file) == image.size();
    std::fclose(file);
    if (!ok)
    {
        if (error) *error = "cannot be read";
        return nullptr;
    }
    return HifParse(image.data(), image.size(), errorPosition, error);
}

bool HifWriter::Add(int32_t model, std::string_view name, const std::vector<int32_t>& keys,
                    const std::vector<float>& words2, uint32_t valueStart, bool complex)
{
    const uint32_t wordCount = uint32_t(words2.size() + 1);
    if (keys.size() > 3 || valueStart == 1 || valueStart > wordCount) return false;
    if (complex && valueStart > 0 && (wordCount - valueStart + 1) % 2 != 0) return false;
    HifRecordInfo info;
    info.name = HifRecordName(name);
    info.keyCount = int(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) info.keys[i] = keys[i];
    info.valueStart = valueStart;
    info.complex = complex;
    info.model = model;
    info.wordCount = wordCount;
    std::vector<uint32_t> words;
    words.reserve(wordCount);
    words.push_back(FloatBits(float(wordCount)));
    for (float w : words2) words.push_back(FloatBits(w));
    m_store.Add(info, words.data());
    return true;
}

bool HifWriter::Write(const std::string& path, std::string* error) const
{
    const std::vector<uint8_t> bytes = Bytes();
    return settings::WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()), 0644, error);
}

std::vector<float> HifTextWords(std::string_view text)
{
    std::vector<float> words;
    for (size_t i = 0; i < text.size(); i += 4)
    {
        char bytes[4] = {' ', ' ', ' ', ' '};
        for (size_t j = 0; j < 4 && i + j < text.size(); ++j) bytes[j] = text[i + j];
        words.push_back(HifBytesWord(bytes));
    }
    return words;
}

float HifBytesWord(const char bytes[4])
{
    float word = 0;
    std::memcpy(&word, bytes, 4);
    return word;
}

}  // namespace hesko::hif
