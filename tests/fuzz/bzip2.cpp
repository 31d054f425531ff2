// Buffer compression: any bytes decompress to the size asked for or fail, and any bytes come back
// unchanged through compression.
#include "tests/fuzz/fuzz_input.h"

#include "API/core/PZOArray.h"
#include "API/files/PZOCompression.h"

#include <cstring>

namespace {

PZUbyteArray Bytes(const uint8_t* data, size_t size)
{
    PZUbyteArray array;
    if (size && array.Alloc(int(size), -1, true))
        std::memcpy(array.GetData(), data, size);
    return array;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes are the size the caller expects, as a block header would give it.
    const int64_t expected = data[0] | (data[1] << 8);
    const PZUbyteArray input = Bytes(data + 2, size - 2);
    PZUbyteArray output;
    if (PZDecompressByteArray(input, output, expected))
        FUZZ_CHECK(output.GetCount() == expected);

    PZUbyteArray packed, unpacked;
    FUZZ_CHECK(PZCompressByteArray(input, packed));
    FUZZ_CHECK(PZDecompressByteArray(packed, unpacked, input.GetCount()));
    FUZZ_CHECK(unpacked.GetCount() == input.GetCount());
    FUZZ_CHECK(input.GetCount() == 0 ||
               std::memcmp(unpacked.GetData(), input.GetData(), size_t(input.GetCount())) == 0);
    return 0;
}
