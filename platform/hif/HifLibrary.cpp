#include "platform/hif/HifLibrary.h"

#include "platform/hif/HifMessages.h"
#include "platform/hif/HifStatus.h"
#include "platform/hif/HifUnits.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace hesko::hif {

namespace {

constexpr const char* kDefaultVersion = "8.1-01";
constexpr int kErrorKind = 3;

struct PendingRecord
{
    HifRecordInfo info;
    std::vector<uint32_t> words;
};

struct LibraryState
{
    std::string version = kDefaultVersion;
    int currentUnit = -1;
    int sourceUnit = -1;
    int targetUnit = -1;
    std::vector<PendingRecord> pending;
    // The records of equal keys that GREC73 continues.
    // Held weakly: a closed file ends the sequence, whoever closed its unit.
    std::weak_ptr<const HifStore> iterationStore;
    std::array<char, 8> iterationName{};
    int64_t iterationNext = -1;
    int selectCalls = 0;
    // Section reads (HIFSEC) since the last reset: lets a caller's section cache be checked.
    int sectionCalls = 0;
};

LibraryState& State()
{
    static LibraryState state;
    return state;
}

void SetStatus(int* status, int value)
{
    if (status) *status = value;
}

// Integers are stored as floats; a value outside int's range or not a number would make the
// conversion undefined, so it is clamped (NaN reads as 0).
int WordToInt(float word)
{
    if (std::isnan(word)) return 0;
    if (word >= 2147483520.0f) return INT_MAX;
    if (word <= -2147483648.0f) return INT_MIN;
    return int(word);
}

float WordAt(const HifStore& store, uint32_t record, uint32_t word)
{
    float value = 0;
    std::memcpy(&value, store.Words(record) + (word - 1), 4);
    return value;
}

std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The current file with a selected model; null (and the status) when there is none.
HifStoreUnit* SelectedFile(int* status)
{
    HifStoreUnit* file = HifStoreOnUnit(State().currentUnit);
    if (!file)
    {
        SetStatus(status, kHifUnitNotOpen);
        return nullptr;
    }
    if (file->selectedModel < 0)
    {
        SetStatus(status, kHifNoModel);
        return nullptr;
    }
    return file;
}

bool ValidCapacity(const int* capacity) { return capacity && *capacity > 0; }

int CopyRecord(const HifStore& store, uint32_t record, float* buffer, const int* capacity, int* wordCount)
{
    const uint32_t n = store.Info(record).wordCount;
    if (!buffer || !ValidCapacity(capacity)) return kHifInvalidArgument;
    if (uint64_t(n) > uint64_t(*capacity))
    {
        if (wordCount) *wordCount = 0;
        return kHifRecordTooLong;
    }
    std::memcpy(buffer, store.Words(record), size_t(n) * 4);
    if (wordCount) *wordCount = int(n);
    return kHifOk;
}

void ForgetIteration()
{
    State().iterationStore.reset();
    State().iterationNext = -1;
}

std::string& LastDamage()
{
    static std::string text;
    return text;
}

void ReportDamage(const std::string& path, uint64_t position, const std::string& what)
{
    LastDamage() = "BYTE " + std::to_string(position) + ": " + what;
    HifIssueLine(kErrorKind, "INTERFACE FILE " + path + ", BYTE " + std::to_string(position) + ": " + what);
}

// Reads a file for a unit; reports a damaged one. Null (and the status) on failure.
std::shared_ptr<HifStore> LoadFile(int unit, const std::string& path, int* status)
{
    if (HifUnitIsOpen(unit))
    {
        SetStatus(status, kHifUnitInUse);
        return nullptr;
    }
    uint64_t position = 0;
    std::string error;
    LastDamage().clear();
    std::shared_ptr<HifStore> store = HifReadFile(path, &position, &error);
    if (!store)
    {
        ReportDamage(path, position, error);
        SetStatus(status, kHifDamagedFile);
    }
    return store;
}

bool MatchesKeys(const HifRecordInfo& info, const int* keys, int keyCount)
{
    for (int i = 0; i < keyCount; ++i)
        if (keys[i] != 0 && (i >= info.keyCount || info.keys[i] != keys[i])) return false;
    return true;
}

// "HIERARCH" record of a model in the file's top level, or -1.
int64_t HierarchyRecord(const HifStore& store, int32_t model)
{
    return store.Find(0, HifRecordName("HIERARCH"), 1, &model);
}

// Children of a hierarchy record; false when the record does not hold the count it gives.
bool Children(const HifStore& store, uint32_t record, std::vector<int32_t>* children)
{
    const uint32_t n = store.Info(record).wordCount;
    if (n < 8) return false;
    const int count = WordToInt(WordAt(store, record, 8));
    if (count < 0 || uint64_t(count) > n - 8) return false;
    children->clear();
    for (int c = 0; c < count; ++c) children->push_back(WordToInt(WordAt(store, record, 9 + uint32_t(c))));
    return true;
}

int ListUnder(const HifStore& store, int32_t index, std::vector<int32_t>* out)
{
    // Iterative post-order walk; each superelement is listed once even if the file's
    // hierarchy names it twice or loops.
    struct Frame { int32_t id; std::vector<int32_t> children; size_t next; };
    std::unordered_set<int32_t> seen{index};
    std::vector<Frame> stack;
    const int64_t root = HierarchyRecord(store, index);
    if (root < 0) return kHifOk;
    stack.push_back({index, {}, 0});
    if (!Children(store, uint32_t(root), &stack.back().children)) return kHifRecordsDisagree;
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next == top.children.size())
        {
            out->push_back(top.id);
            stack.pop_back();
            continue;
        }
        const int32_t child = top.children[top.next++];
        if (!seen.insert(child).second) continue;
        Frame frame{child, {}, 0};
        const int64_t record = HierarchyRecord(store, child);
        if (record >= 0 && !Children(store, uint32_t(record), &frame.children)) return kHifRecordsDisagree;
        stack.push_back(std::move(frame));
    }
    return kHifOk;
}

bool ModeTaken(HifContent content, int mode)
{
    struct Taken { HifContent content; int mode; };
    static constexpr Taken kTaken[] = {
        {HifContent::Results, 0}, {HifContent::Results, 11}, {HifContent::Interface, 0},
        {HifContent::Interface, 12}, {HifContent::Wave, 10},
    };
    for (const Taken& t : kTaken)
        if (t.content == content && t.mode == mode) return true;
    return false;
}

bool SameRecordHeld(const HifStore& store, const PendingRecord& record)
{
    for (int64_t r = store.Find(0, record.info.name, record.info.keyCount, record.info.keys.data()); r >= 0;
         r = store.Next(uint32_t(r)))
        if (store.Info(uint32_t(r)).wordCount == record.info.wordCount &&
            std::memcmp(store.Words(uint32_t(r)), record.words.data(), record.words.size() * 4) == 0)
            return true;
    return false;
}

// The combination of one record over (case, factor, phase) triples; see the header.
int Combine(const HifStore& store, int32_t model, const std::array<char, 8>& name, int key, const float* triples,
            int tripleCount, bool complexResult, std::vector<float>* out)
{
    std::vector<uint32_t> records;
    for (int t = 0; t < tripleCount; ++t)
    {
        const int32_t keys[2] = {WordToInt(triples[3 * t]), key};
        const int64_t r = store.Find(model, name, 2, keys);
        if (r < 0) return kHifRecordNotFound;
        records.push_back(uint32_t(r));
    }
    const HifRecordInfo& first = store.Info(records[0]);
    if (first.valueStart == 0) return kHifRecordsDisagree;
    for (uint32_t r : records)
    {
        const HifRecordInfo& info = store.Info(r);
        if (info.wordCount != first.wordCount || info.valueStart != first.valueStart ||
            info.complex != first.complex)
            return kHifRecordsDisagree;
    }
    const uint32_t head = first.valueStart - 1;
    const uint32_t valueWords = first.wordCount - head;
    const bool pairs = first.complex || complexResult;
    const size_t outValues = first.complex || !complexResult ? valueWords : size_t(valueWords) * 2;
    std::vector<double> sums(outValues, 0.0);
    for (int t = 0; t < tripleCount; ++t)
    {
        const uint32_t r = records[size_t(t)];
        const double factor = triples[3 * t + 1];
        const double phase = double(triples[3 * t + 2]) * M_PI / 180.0;
        const double c = std::cos(phase), s = std::sin(phase);
        for (uint32_t v = 0; v < valueWords;)
        {
            const double re = WordAt(store, r, first.valueStart + v);
            if (first.complex)
            {
                const double im = WordAt(store, r, first.valueStart + v + 1);
                sums[v] += factor * (re * c - im * s);
                sums[v + 1] += factor * (re * s + im * c);
                v += 2;
            }
            else if (pairs)
            {
                sums[2 * v] += factor * re * c;
                sums[2 * v + 1] += factor * re * s;
                ++v;
            }
            else
            {
                sums[v] += factor * re;
                ++v;
            }
        }
    }
    out->assign(1, float(head + outValues));
    for (uint32_t w = 2; w <= head; ++w) out->push_back(WordAt(store, records[0], w));
    for (double sum : sums) out->push_back(float(sum));
    return kHifOk;
}

}  // namespace

void HifSetVersionText(std::string_view version) { State().version = std::string(version); }

int HifSelectCallCount() { return State().selectCalls; }
int HifSectionCallCount() { return State().sectionCalls; }
std::string HifLastDamage() { return LastDamage(); }

void HifReset()
{
    HifCloseAllUnits();
    HifResetMessages();
    State() = LibraryState();
}

}  // namespace hesko::hif

using namespace hesko::hif;

void VR3782(char* text1, int length1, char* text2, int length2, char* version, int versionLength,
            char* text4, int length4, char* text5, int length5, char* text6, int length6)
{
    HifPadText(text1, length1, "HIFLIB");
    HifPadText(text2, length2, "");
    HifPadText(version, versionLength, State().version);
    HifPadText(text4, length4, "");
    HifPadText(text5, length5, "");
    HifPadText(text6, length6, "");
}

void PZCPUN(int* status) { SetStatus(status, kHifOk); }

void HIFTOL(const int*, const int*, const int*, const int*, const int*, const int*, int* status)
{
    SetStatus(status, kHifOk);
}

void OPEN73(const int* unit, const char*, int, const char* fileName, int nameLength, const char*, int,
            char* mode, int modeLength)
{
    const std::string request = Upper(HifArgumentText(mode, modeLength));
    std::string answer = "ERROR";
    if (unit && request == "SCRATCH")
    {
        if (HifAttachStore(*unit, std::make_shared<HifStore>(HifContent::Results, HifFormat::Database), "", true))
        {
            answer = "SCRATCH";
            State().currentUnit = *unit;
        }
    }
    else if (unit && request == "READ")
    {
        const std::string path(HifArgumentText(fileName, nameLength));
        int status = kHifOk;
        std::shared_ptr<HifStore> store = LoadFile(*unit, path, &status);
        if (store && store->Content() != HifContent::Results)
            ReportDamage(path, 8, "not a results database");
        else if (store && HifAttachStore(*unit, store, path, false))
        {
            answer = "RESULTS";
            State().currentUnit = *unit;
        }
    }
    HifPadText(mode, modeLength, answer);
}

void OPENSQ(const int* unit, const char*, int, const char* fileName, int nameLength, const char*, int,
            const char* mode, int modeLength, const char* format, int formatLength, int* status)
{
    const std::string request = Upper(HifArgumentText(mode, modeLength));
    const std::string form = Upper(HifArgumentText(format, formatLength));
    if (!unit || request != "READ" || (form != "FORMATTED" && form != "UNFORMATTED"))
    {
        SetStatus(status, kHifInvalidArgument);
        return;
    }
    const std::string path(HifArgumentText(fileName, nameLength));
    int result = kHifOk;
    std::shared_ptr<HifStore> store = LoadFile(*unit, path, &result);
    if (!store)
    {
        SetStatus(status, result);
        return;
    }
    if (form != HifFormatText(store->Format()))
    {
        SetStatus(status, kHifWrongFormat);
        return;
    }
    HifAttachStore(*unit, store, path, false);
    State().currentUnit = *unit;
    SetStatus(status, kHifOk);
}

void CLOS73(const int* unit, int* status)
{
    if (!unit)
    {
        SetStatus(status, kHifInvalidArgument);
        return;
    }
    if (State().currentUnit == *unit) State().currentUnit = -1;
    // Records merged from a file but not yet filed belong to the scratch database being closed.
    if (State().targetUnit == *unit) State().pending.clear();
    SetStatus(status, HifCloseUnit(*unit));
}

void CSEL73(const int* model, int* status)
{
    ++State().selectCalls;
    HifStoreUnit* file = HifStoreOnUnit(State().currentUnit);
    if (!file || !model)
    {
        SetStatus(status, file ? kHifInvalidArgument : kHifUnitNotOpen);
        return;
    }
    if (*model != 0 && !file->store->HasModel(*model))
    {
        file->selectedModel = -1;
        SetStatus(status, kHifNoModel);
        return;
    }
    file->selectedModel = *model;
    ForgetIteration();
    SetStatus(status, kHifOk);
}

void GNRC73(const char* name, int nameLength, int* count, int* keys, const int* keyCount, int* status)
{
    if (count) *count = 0;
    HifStoreUnit* file = SelectedFile(status);
    if (!file) return;
    if (!count || !keyCount || *keyCount < 0 || *keyCount > 3 || (*keyCount > 0 && !keys))
    {
        SetStatus(status, kHifInvalidArgument);
        return;
    }
    const HifStore& store = *file->store;
    const std::vector<uint32_t>* records =
        store.RecordsNamed(file->selectedModel, HifRecordName(HifArgumentText(name, nameLength)));
    SetStatus(status, kHifOk);
    if (!records) return;
    if (*keyCount <= 1)
    {
        *count = int(records->size());
        return;
    }
    const bool allZero = std::all_of(keys, keys + *keyCount, [](int k) { return k == 0; });
    if (allZero)
    {
        *count = int(records->size());
        const HifRecordInfo& info = store.Info(records->front());
        for (int i = 0; i < *keyCount; ++i) keys[i] = i < info.keyCount ? info.keys[i] : 0;
        return;
    }
    for (uint32_t r : *records)
        if (MatchesKeys(store.Info(r), keys, *keyCount)) ++*count;
}

void GRES73(const char* name, int nameLength, int* wordCount, const int* keys, const int* keyCount,
            float* buffer, const int* capacity, int* status)
{
    if (wordCount) *wordCount = 0;
    ForgetIteration();
    HifStoreUnit* file = SelectedFile(status);
    if (!file) return;
    if (!keyCount || *keyCount < 0 || *keyCount > 3 || (*keyCount > 0 && !keys))
    {
        SetStatus(status, kHifInvalidArgument);
        return;
    }
    const HifStore& store = *file->store;
    const std::array<char, 8> recordName = HifRecordName(HifArgumentText(name, nameLength));
    const int64_t record = store.Find(file->selectedModel, recordName, *keyCount, keys);
    if (record < 0)
    {
        SetStatus(status, kHifRecordNotFound);
        return;
    }
    const int copied = CopyRecord(store, uint32_t(record), buffer, capacity, wordCount);
    if (copied != kHifOk)
    {
        SetStatus(status, copied);
        return;
    }
    const int64_t next = store.Next(uint32_t(record));
    if (next >= 0)
    {
        State().iterationStore = file->store;
        State().iterationName = recordName;
        State().iterationNext = next;
    }
    SetStatus(status, next >= 0 ? kHifMoreRecords : kHifOk);
}

void GREC73(const char* name, int nameLength, int* wordCount, float* buffer, const int* capacity, int* status)
{
    if (wordCount) *wordCount = 0;
    LibraryState& s = State();
    HifStoreUnit* file = HifStoreOnUnit(s.currentUnit);
    if (!file || s.iterationStore.lock() != file->store || s.iterationNext < 0 ||
        s.iterationName != HifRecordName(HifArgumentText(name, nameLength)))
    {
        SetStatus(status, kHifNoNextRecord);
        return;
    }
    const HifStore& store = *file->store;
    const uint32_t record = uint32_t(s.iterationNext);
    const int copied = CopyRecord(store, record, buffer, capacity, wordCount);
    if (copied != kHifOk)
    {
        SetStatus(status, copied);
        return;
    }
    s.iterationNext = store.Next(record);
    if (s.iterationNext < 0) ForgetIteration();
    SetStatus(status, s.iterationNext >= 0 ? kHifMoreRecords : kHifLastRecord);
}

void GRESCB(const char* name, int nameLength, int* wordCount, const int* key, const float* triples,
            const int* tripleCount, const int* complexFlag, float* buffer, const int* capacity, int* status)
{
    if (wordCount) *wordCount = 0;
    ForgetIteration();
    HifStoreUnit* file = SelectedFile(status);
    if (!file) return;
    if (!key || !triples || !tripleCount || *tripleCount < 1 || !buffer || !ValidCapacity(capacity))
    {
        SetStatus(status, kHifInvalidArgument);
        return;
    }
    std::vector<float> combined;
    const int result = Combine(*file->store, file->selectedModel, HifRecordName(HifArgumentText(name, nameLength)),
                               *key, triples, *tripleCount, complexFlag && *complexFlag == 1, &combined);
    if (result != kHifOk)
    {
        SetStatus(status, result);
        return;
    }
    if (combined.size() > size_t(*capacity))
    {
        SetStatus(status, kHifRecordTooLong);
        return;
    }
    std::copy(combined.begin(), combined.end(), buffer);
    if (wordCount) *wordCount = int(combined.size());
    SetStatus(status, kHifOk);
}

void GTXT73(const char* name, int nameLength, const int* key, char* text, int textLength, int* characters,
            int* status)
{
    if (characters) *characters = 0;
    HifPadText(text, textLength, "");
    HifStoreUnit* file = SelectedFile(status);
    if (!file) return;
    if (!key)
    {
        SetStatus(status, kHifInvalidArgument);
        return;
    }
    const HifStore& store = *file->store;
    const int64_t record = store.Find(file->selectedModel, HifRecordName(HifArgumentText(name, nameLength)), 1, key);
    if (record < 0)
    {
        SetStatus(status, kHifRecordNotFound);
        return;
    }
    const uint32_t n = store.Info(uint32_t(record)).wordCount;
    const int coding = n >= 3 ? WordToInt(WordAt(store, uint32_t(record), 3)) : -1;
    const int perLine = coding >= 0 ? coding % 100 : -1;
    constexpr uint64_t kTextOffset = 5 * 4;  // the text starts at word 6
    if (perLine < 0 || kTextOffset + uint64_t(perLine) > uint64_t(n) * 4)
    {
        SetStatus(status, kHifRecordsDisagree);
        return;
    }
    const char* bytes = reinterpret_cast<const char*>(store.Words(uint32_t(record))) + kTextOffset;
    const std::string_view line = HifArgumentText(bytes, perLine);
    HifPadText(text, textLength, line);
    if (characters) *characters = int(std::min<size_t>(line.size(), size_t(std::max(textLength, 0))));
    SetStatus(status, kHifOk);
}

void HIFSEC(const char* kind, int kindLength, const int* key, char* recordName, int recordNameLength,
            int* wordCount, float* buffer, const int* capacity)
{
    static constexpr const char* kShapes[] = {"GBARM", "GBOX", "GCHAN", "GDOBO", "GIORH", "GLSEC", "GPIPE", "GUSYI"};
    ++State().sectionCalls;
    HifPadText(recordName, recordNameLength, "");
    if (wordCount) *wordCount = 0;
    int status = kHifOk;
    HifStoreUnit* file = SelectedFile(&status);
    if (!file || !key) return;
    const HifStore& store = *file->store;
    const std::string asked = Upper(HifArgumentText(kind, kindLength));
    std::vector<const char*> names;
    if (asked == "SECTION") names.assign(std::begin(kShapes), std::end(kShapes));
    if (asked == "SECTION" || asked == "GBEAMG") names.push_back("GBEAMG");
    for (const char* candidate : names)
    {
        const int64_t record = store.Find(file->selectedModel, HifRecordName(candidate), 1, key);
        if (record < 0) continue;
        if (CopyRecord(store, uint32_t(record), buffer, capacity, wordCount) != kHifOk)
        {
            if (wordCount) *wordCount = -1;
            return;
        }
        HifPadText(recordName, recordNameLength, candidate);
        return;
    }
}

void GESLST(const int* index, int* list, int* count, int* status)
{
    HifStoreUnit* file = HifStoreOnUnit(State().currentUnit);
    if (!file)
    {
        SetStatus(status, kHifUnitNotOpen);
        return;
    }
    if (!index || !count || *count < 0 || (*count > 0 && !list))
    {
        SetStatus(status, kHifInvalidArgument);
        return;
    }
    std::vector<int32_t> under;
    const int result = ListUnder(*file->store, *index, &under);
    if (result != kHifOk)
    {
        SetStatus(status, result);
        return;
    }
    const bool fits = under.size() <= size_t(*count);
    if (fits) std::copy(under.begin(), under.end(), list);
    *count = int(under.size());
    SetStatus(status, fits ? kHifOk : kHifRecordTooLong);
}

void GRROUT(const int* model, const int* parent, const int* flag, int* list, int* count, int* status)
{
    HifStoreUnit* file = HifStoreOnUnit(State().currentUnit);
    if (!file)
    {
        SetStatus(status, kHifUnitNotOpen);
        return;
    }
    if (!model || !parent || !flag || !count || *count < 0 || (*count > 0 && !list))
    {
        SetStatus(status, kHifInvalidArgument);
        return;
    }
    const HifStore& store = *file->store;
    std::vector<int32_t> route{*model};
    std::unordered_set<int32_t> seen{*model};
    if (HierarchyRecord(store, *model) < 0)
    {
        SetStatus(status, kHifRecordNotFound);
        return;
    }
    // Up through the parents until one without a hierarchy record (the top's parent).
    for (int32_t up = *parent; seen.insert(up).second;)
    {
        const int64_t record = HierarchyRecord(store, up);
        if (record < 0) break;
        route.push_back(up);
        up = store.Info(uint32_t(record)).wordCount >= 7 ? WordToInt(WordAt(store, uint32_t(record), 7)) : 0;
    }
    std::reverse(route.begin(), route.end());
    if (route.size() > size_t(*count))
    {
        *count = int(route.size());
        SetStatus(status, kHifRecordTooLong);
        return;
    }
    for (size_t i = 0; i < route.size(); ++i)
    {
        const uint32_t record = uint32_t(HierarchyRecord(store, route[i]));
        list[i] = *flag == 1 ? (store.Info(record).wordCount >= 3 ? WordToInt(WordAt(store, record, 3)) : 0)
                             : route[i];
    }
    *count = int(route.size());
    SetStatus(status, kHifOk);
}

void SRES73(const int* fileUnit, const char* fileFormat, int fileFormatLength, const int* scratchUnit,
            const char* scratchFormat, int scratchFormatLength, int* value, int* status)
{
    if (value) *value = 0;
    if (!fileUnit || !scratchUnit)
    {
        SetStatus(status, kHifInvalidArgument);
        return;
    }
    HifStoreUnit* file = HifStoreOnUnit(*fileUnit);
    HifStoreUnit* scratch = HifStoreOnUnit(*scratchUnit);
    if (!file || !scratch)
    {
        SetStatus(status, kHifUnitNotOpen);
        return;
    }
    if (Upper(HifArgumentText(fileFormat, fileFormatLength)) != HifFormatText(file->store->Format()) ||
        Upper(HifArgumentText(scratchFormat, scratchFormatLength)) != HifFormatText(HifFormat::Database))
    {
        SetStatus(status, kHifWrongFormat);
        return;
    }
    if (!scratch->scratch)
    {
        SetStatus(status, kHifInvalidArgument);
        return;
    }
    State().sourceUnit = *fileUnit;
    State().targetUnit = *scratchUnit;
    State().currentUnit = *fileUnit;
    ForgetIteration();
    SetStatus(status, kHifOk);
}

void MRES73(const int* mode, int* status)
{
    LibraryState& s = State();
    HifStoreUnit* source = HifStoreOnUnit(s.sourceUnit);
    HifStoreUnit* target = HifStoreOnUnit(s.targetUnit);
    if (!mode || !source || !target)
    {
        SetStatus(status, mode ? kHifUnitNotOpen : kHifInvalidArgument);
        return;
    }
    if (source == target)
    {
        SetStatus(status, kHifInvalidArgument);
        return;
    }
    const HifStore& store = *source->store;
    if (!ModeTaken(store.Content(), *mode))
    {
        SetStatus(status, kHifModeNotTaken);
        return;
    }
    if (*mode == 11 && source->selectedModel < 0)
    {
        SetStatus(status, kHifNoModel);
        return;
    }
    for (uint32_t r = 0; r < store.RecordCount(); ++r)
    {
        const HifRecordInfo& info = store.Info(r);
        if (source->selectedModel >= 0 && info.model != source->selectedModel) continue;
        const uint32_t* words = store.Words(r);
        s.pending.push_back({info, std::vector<uint32_t>(words, words + info.wordCount)});
    }
    SetStatus(status, kHifOk);
}

void PSEL73(const int* index, int* status)
{
    LibraryState& s = State();
    HifStoreUnit* target = HifStoreOnUnit(s.targetUnit);
    if (!index || !target)
    {
        SetStatus(status, index ? kHifUnitNotOpen : kHifInvalidArgument);
        return;
    }
    HifStore& store = *target->store;
    for (PendingRecord& record : s.pending)
    {
        const bool topLevel = record.info.model == 0;
        record.info.model = topLevel ? 0 : *index;
        if (topLevel && SameRecordHeld(store, record)) continue;
        store.Add(record.info, record.words.data());
    }
    s.pending.clear();
    target->selectedModel = *index;
    ForgetIteration();
    SetStatus(status, kHifOk);
}

void RSEL73(int* status)
{
    HifStoreUnit* target = HifStoreOnUnit(State().targetUnit);
    if (!target)
    {
        SetStatus(status, kHifUnitNotOpen);
        return;
    }
    target->selectedModel = -1;
    SetStatus(status, kHifOk);
}
