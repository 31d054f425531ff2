// Interface files of any bytes: the parser refuses a damaged image with a position inside it,
// what it accepts writes back as an image that reads the same, and the entry points open it as
// the parser judged it and read every record, text, section and hierarchy list without harm. An
// element's result-point description and its grid go through the element reads' two buffers.
#include "tests/fuzz/fuzz_input.h"

#include "platform/hif/HifLibrary.h"
#include "platform/hif/HifMessages.h"
#include "platform/hif/HifStatus.h"
#include "platform/hif/HifStore.h"
#include "platform/hif/HifUnits.h"

#include "postprocessor/access/ElementReadBuffers.h"

#include <cmath>

#include <cstring>
#include <vector>

using namespace hesko::hif;

namespace {

constexpr int kCapacity = 256;
constexpr float kGuard = -7.0f;
// Enough to reach every kind of record of an input of a few kB; bounds the time of a huge one.
constexpr size_t kMaxRecords = 300;

// A read buffer with a guard word after its capacity.
struct Buffer
{
    std::vector<float> words = std::vector<float>(kCapacity + 1, kGuard);
    bool GuardKept() const { return std::memcmp(&words[kCapacity], &kGuard, 4) == 0; }
};

std::string Open73(int unit, const std::string& path)
{
    char answer[15];
    HifPadText(answer, 15, "READ");
    OPEN73(&unit, " ", 1, path.c_str(), int(path.size()), " ", 1, answer, 15);
    return std::string(HifArgumentText(answer, 15));
}

int OpenSq(int unit, const std::string& path, const char* format)
{
    int status = -1;
    OPENSQ(&unit, " ", 1, path.c_str(), int(path.size()), " ", 1, "READ", 4, format, int(std::strlen(format)),
           &status);
    return status;
}

// Every read of one record through the entry points; what comes back is the record as stored.
void ReadRecord(const HifStore& store, uint32_t record)
{
    const HifRecordInfo& info = store.Info(record);
    const char* name = info.name.data();
    const int capacity = kCapacity;
    Buffer buffer;
    int words = -1, status = -1, keyCount = info.keyCount;
    GRES73(name, 8, &words, info.keys.data(), &keyCount, buffer.words.data(), &capacity, &status);
    FUZZ_CHECK(buffer.GuardKept() && words >= 0 && words <= kCapacity);
    // The first record of the name and keys comes back, whichever of them this is.
    const int64_t first = store.Find(info.model, info.name, info.keyCount, info.keys.data());
    FUZZ_CHECK(first >= 0);
    if (status == kHifOk || status == kHifMoreRecords)
        FUZZ_CHECK(uint32_t(words) == store.Info(uint32_t(first)).wordCount &&
                   std::memcmp(buffer.words.data(), store.Words(uint32_t(first)), size_t(words) * 4) == 0);
    for (int i = 0; status == kHifMoreRecords; ++i)
    {
        FUZZ_CHECK(i < int(kMaxRecords));
        GREC73(name, 8, &words, buffer.words.data(), &capacity, &status);
        FUZZ_CHECK(buffer.GuardKept() && words >= 0 && words <= kCapacity);
    }

    int keys[3] = {info.keys[0], info.keys[1], info.keys[2]};
    int count = -1;
    GNRC73(name, 8, &count, keys, &keyCount, &status);
    FUZZ_CHECK(status != kHifOk || count >= 1);

    char text[81];
    int characters = -1;
    GTXT73(name, 8, &info.keys[0], text, 80, &characters, &status);
    FUZZ_CHECK(characters >= 0 && characters <= 80);

    char section[9];
    for (const char* kind : {"SECTION", "GBEAMG"})
    {
        Buffer sectionBuffer;
        HIFSEC(kind, int(std::strlen(kind)), &info.keys[0], section, 8, &words, sectionBuffer.words.data(), &capacity);
        FUZZ_CHECK(sectionBuffer.GuardKept() && words >= -1 && words <= kCapacity);
    }

    // The record combined with itself, as a real and as a complex result.
    const float triples[6] = {float(info.keys[0]), 1.0f, 0.0f, float(info.keys[0]), -0.5f, 90.0f};
    const int tripleCount = 2;
    for (int complexFlag : {0, 1})
    {
        Buffer combined;
        GRESCB(name, 8, &words, &info.keys[1], triples, &tripleCount, &complexFlag, combined.words.data(), &capacity,
               &status);
        FUZZ_CHECK(combined.GuardKept() && words >= 0 && words <= kCapacity);
    }
}

// A result-point description ("RDPOINTS", keys alternative and element) read into the point
// buffer with the type and point count its own words name, then its grid into the coordinate
// buffer: whatever the words say, the counts stay inside the buffers.
void ReadElementBuffers(const HifStore& store, uint32_t record)
{
    const HifRecordInfo& info = store.Info(record);
    if (std::string(info.name.data(), 8) != "RDPOINTS" || info.keyCount < 2 || info.wordCount < 6)
        return;
    const uint32_t* words = store.Words(record);
    auto word = [&](int i) {
        float value;
        std::memcpy(&value, &words[i], sizeof value);
        return std::isfinite(value) && std::fabs(value) < 1e9f ? int(std::lround(value)) : 0;
    };
    const int type = word(4), points = word(5);
    PZYarroPointRecord description;
    if (!description.Read(info.keys[1], type, info.keys[0], points))
    {
        FUZZ_CHECK(description.pointCount == 0 && description.rotationCount == 0);
        return;
    }
    FUZZ_CHECK(description.pointCount >= 1 && description.pointCount <= PZYarroPointRecord::kCapacity &&
               description.rotationCount <= points);
    for (int dimension = 1; dimension <= 3; ++dimension)
    {
        PZYarroCoordinateRecord grid;
        if (grid.Read(description.Word(PZYarroPointRecord::kCoordinateRef), type, dimension, 8,
                      description.Word(PZYarroPointRecord::kNoi), description.Word(PZYarroPointRecord::kNoj),
                      description.Word(PZYarroPointRecord::kNok), points))
            FUZZ_CHECK(grid.surfaces >= 1 && grid.cornerCount * grid.cornerCount <= PZYarroCoordinateRecord::kMatrixValues &&
                       grid.pairCount <= PZYarroCoordinateRecord::kCapacity);
        else
            FUZZ_CHECK(grid.reference == -1);
    }
}

void ReadHierarchy(int32_t model)
{
    int list[64];
    int count = 64, status = -1;
    GESLST(&model, list, &count, &status);
    FUZZ_CHECK(count >= 0);
    for (int flag : {0, 1})
    {
        const int parent = 0;
        count = 64;
        GRROUT(&model, &parent, &flag, list, &count, &status);
        FUZZ_CHECK(count >= 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HifReset();
    // The damage reports are formatted and written, to a sink.
    FUZZ_CHECK(HifOpenTextUnit(20, "/dev/null"));
    const int messageUnit = 20, five = 5, two = 2;
    MESSAG(&messageUnit, &five, &two);

    uint64_t position = 0;
    std::string error;
    const std::unique_ptr<HifStore> store = HifParse(data, size, &position, &error);
    if (!store)
        FUZZ_CHECK(!error.empty() && position <= size);
    else
    {
        // What was accepted writes back as an image that reads as the same store.
        const std::vector<uint8_t> image = store->Serialize();
        const std::unique_ptr<HifStore> again = HifParse(image.data(), image.size(), &position, &error);
        FUZZ_CHECK(again && again->RecordCount() == store->RecordCount() && again->Serialize() == image);
    }

    const std::string path = WriteInputFile("input.HIN", data, size);
    const int sequential = OpenSq(2, path, "FORMATTED");
    FUZZ_CHECK((sequential == kHifDamagedFile) == !store);
    const bool results = store && store->Content() == HifContent::Results;
    FUZZ_CHECK((Open73(1, path) == "RESULTS") == results);
    if (!results)
        return 0;

    size_t read = 0;
    for (int32_t model : store->Models())
    {
        int status = -1;
        CSEL73(&model, &status);
        FUZZ_CHECK(status == kHifOk);
        ReadHierarchy(model);
        for (uint32_t record : store->RecordsOfModel(model))
        {
            if (++read > kMaxRecords)
                return 0;
            ReadRecord(*store, record);
            ReadElementBuffers(*store, record);
        }
    }
    return 0;
}
