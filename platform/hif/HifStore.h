// Interface files of our own: a record store of superelements (models), its file format, the
// reader that checks and indexes a file, and the writer that makes one.
//
// A store holds models, each identified by an int32 id (0 is the file's top level: hierarchy,
// date and other records that describe the whole tree). A model holds records. A record has a
// name of 8 characters (blank padded), 0 to 3 int32 keys, and words: 32-bit floats, word 1 the
// record's own length in words. Integers are stored as floats; texts as their bytes, 4 a word.
// Two more fields tell the combination reader (GRESCB) which words are values: the first value
// word (0 = the record holds no values) and whether values come in (real, imaginary) pairs.
// Several records may share a name and keys (they are read one after another).
//
// File layout, little-endian, no padding:
//
//   offset  size  field
//   0       4     magic "YHIF"
//   4       4     uint32 version, 1
//   8       4     uint32 content: 1 results database, 2 interface file, 3 wave results
//   12      4     uint32 format: 1 formatted, 2 unformatted, 3 results database ("VENDAL");
//                 a results database has format 3, the other contents format 1 or 2
//   16      4     uint32 number of models M
//   20      4     uint32 reserved, 0
//   then M models, each:
//           4     int32 model id (each id once in a file)
//           4     uint32 number of records R
//   then R records, each:
//           8     name, ASCII 32..126, blank padded
//           4     uint32 key count, 0 to 3
//           12    int32 keys 1 to 3 (unused keys 0)
//           4     uint32 first value word: 0, or 2 to the word count
//           4     uint32 complex values: 0 or 1 (then the value words are an even number)
//           4     uint32 word count n, at least 1
//           4n    the words as IEEE floats; word 1 equals n
//   The file ends after the last model.
//
// Every count read is checked against the bytes that remain before anything is allocated, so a
// damaged file costs at most its own size in memory. Records are found through an index built
// while reading (one hash entry per model, name and key tuple, records of equal keys chained),
// so reading every record of a model one by one costs time linear in its size. Each name also
// remembers where its last record was found: a read that asks for a name's records in the order
// they are stored (element after element) takes the next one without a hash look-up, which on a
// large model is a cache miss each.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hesko::hif {

enum class HifContent : uint32_t { Results = 1, Interface = 2, Wave = 3 };
enum class HifFormat : uint32_t { Formatted = 1, Unformatted = 2, Database = 3 };

// The library's format text of a format: "FORMATTED", "UNFORMATTED", "VENDAL".
const char* HifFormatText(HifFormat format);

// One record's fields besides its words.
struct HifRecordInfo
{
    std::array<char, 8> name{};
    int keyCount = 0;
    std::array<int32_t, 3> keys{};
    uint32_t valueStart = 0;
    bool complex = false;
    int32_t model = 0;
    uint64_t firstWord = 0;  // index of word 1 in the store's word array
    uint32_t wordCount = 0;
};

// A record name as the library compares it: the first 8 characters, blank padded, trailing
// blanks and zero characters of the given text ignored.
std::array<char, 8> HifRecordName(std::string_view text);

class HifStore
{
public:
    HifStore(HifContent content, HifFormat format) : m_content(content), m_format(format) {}

    HifContent Content() const { return m_content; }
    HifFormat Format() const { return m_format; }

    bool HasModel(int32_t model) const { return m_models.count(model) != 0; }
    std::vector<int32_t> Models() const { return m_modelOrder; }

    // Appends a record; words[0] must be its word count. Creates the model when new.
    void Add(const HifRecordInfo& info, const uint32_t* words);

    // All records of a name in a model, in the order they were added (null when none).
    const std::vector<uint32_t>* RecordsNamed(int32_t model, const std::array<char, 8>& name) const;
    // The first record of a name with exactly these keys, or -1; Next gives the following
    // record of the same name and keys, or -1.
    int64_t Find(int32_t model, const std::array<char, 8>& name, int keyCount,
                 const int32_t* keys) const;
    int64_t Next(uint32_t record) const { return m_nextSame[record]; }

    const HifRecordInfo& Info(uint32_t record) const { return m_records[record]; }
    const uint32_t* Words(uint32_t record) const { return m_words.data() + m_records[record].firstWord; }
    size_t RecordCount() const { return m_records.size(); }
    // Every record of a model in the order added.
    std::vector<uint32_t> RecordsOfModel(int32_t model) const;

    // The file image of the store (the layout above).
    std::vector<uint8_t> Serialize() const;

private:
    struct KeyTuple
    {
        uint64_t name;
        int32_t keyCount;
        int32_t keys[3];
        bool operator==(const KeyTuple& o) const;
    };
    struct KeyTupleHash { size_t operator()(const KeyTuple& k) const; };
    // The records of one name in the order added, and the place after the last one Find gave
    // (a hint only, checked before use; atomic so that readers of one store may share it).
    struct NameRecords
    {
        std::vector<uint32_t> records;
        mutable std::atomic<uint32_t> cursor{0};
    };
    struct ModelIndex
    {
        std::unordered_map<uint64_t, NameRecords> byName;
        std::unordered_map<KeyTuple, std::pair<uint32_t, uint32_t>, KeyTupleHash> byKeys;  // first, last
    };
    static KeyTuple MakeTuple(const std::array<char, 8>& name, int keyCount, const int32_t* keys);

    HifContent m_content;
    HifFormat m_format;
    std::vector<uint32_t> m_words;
    std::vector<HifRecordInfo> m_records;
    std::vector<int64_t> m_nextSame;
    // Per record: its place among the records of its name, the top bit set when it is the first
    // of its name and keys (the one Find answers).
    std::vector<uint32_t> m_namePlace;
    std::unordered_map<int32_t, ModelIndex> m_models;
    std::vector<int32_t> m_modelOrder;
};

// Reads and checks a file image. Null on failure, with the byte position of the fault and
// what was wrong.
std::unique_ptr<HifStore> HifParse(const uint8_t* data, size_t size, uint64_t* errorPosition,
                                   std::string* error);
// The path as given when it exists, else a file of the same folder whose name differs only in
// case (generated upper-case names of superelement files), else the path as given.
std::string HifFindFile(const std::string& path);
// Reads a file whole (found by HifFindFile) and parses it; a file that cannot be read reports
// position 0.
std::unique_ptr<HifStore> HifReadFile(const std::string& path, uint64_t* errorPosition,
                                      std::string* error);

// Builds a file: records are added model by model in any order; models are written in the
// order they first appear.
class HifWriter
{
public:
    HifWriter(HifContent content, HifFormat format) : m_store(content, format) {}

    // Adds a record: words2 are words 2 onward (word 1, the length, is set here). valueStart
    // is the first value word (0 none), complex whether values come in pairs. False (nothing
    // added) for more than 3 keys, a value start beyond the record or an odd complex count.
    bool Add(int32_t model, std::string_view name, const std::vector<int32_t>& keys,
             const std::vector<float>& words2, uint32_t valueStart = 0, bool complex = false);

    const HifStore& Store() const { return m_store; }
    std::vector<uint8_t> Bytes() const { return m_store.Serialize(); }
    // Writes the file through a temporary file in the same folder and a rename; on failure the
    // old file stays as it was and error says why.
    bool Write(const std::string& path, std::string* error) const;

private:
    HifStore m_store;
};

// Words holding a text, 4 bytes a word, the last word padded with blanks.
std::vector<float> HifTextWords(std::string_view text);
// A float word holding four bytes as they are.
float HifBytesWord(const char bytes[4]);

}  // namespace hesko::hif
