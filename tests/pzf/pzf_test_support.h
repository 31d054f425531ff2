// Helpers of the PZF tests: files built byte by byte or through our writer in a fresh folder,
// and a library instance whose information handler keeps the messages it is given.
#pragma once

#include "API/files/PZOInfoHandler.h"
#include "tests/files/temp_folder.h"
#include "API/pzf/PZOPZFBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/view/PZOAPIInstance.h"
#include "tests/support/QuietErrorsTest.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// Little-endian 32-bit words as bytes.
inline std::string Words(std::initializer_list<int32_t> words)
{
    std::string bytes;
    for (int32_t w : words)
        bytes.append(reinterpret_cast<const char*>(&w), 4);
    return bytes;
}

inline std::string Floats(std::initializer_list<float> values)
{
    std::string bytes;
    for (float v : values)
        bytes.append(reinterpret_cast<const char*>(&v), 4);
    return bytes;
}

// Every 4-byte group reversed: the same file as written on a machine of the other byte order.
inline std::string SwapWords(std::string bytes)
{
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
    {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
    return bytes;
}

inline std::string BinaryHeader(int version = 1, int extensionLength = 4, int compressed = 0)
{
    std::string bytes = Words({231272, -160871, 251271, version});
    if (version >= 2)
    {
        bytes += Words({extensionLength, compressed});
        bytes += std::string(size_t(extensionLength > 4 ? extensionLength - 4 : 0), '\0');
    }
    return bytes;
}

// A raw binary node block without IDs of uncompressed files.
inline std::string NodeBlockBytes(int id, const std::vector<float>& xyz)
{
    const int n = int(xyz.size() / 3);
    std::string bytes = Words({1001, id, 16, n * 12, 0, n});
    for (float v : xyz)
        bytes += Floats({v});
    return bytes + Words({-999});
}

class RecordingInfoHandler : public PZInfoHandler
{
public:
    void Output(int kind, const PZString& text) override { messages.push_back({kind, ~text}); }
    bool Has(int kind, const std::string& part) const
    {
        for (const auto& m : messages)
            if (m.first == kind && m.second.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::pair<int, std::string>> messages;
};

class PZFTest : public QuietErrorsTest
{
protected:
    PZFTest() : instance(7)
    {
        handler = new RecordingInfoHandler;
        instance.SetInfoHandler(handler);
    }

    std::string File(const std::string& name) const { return folder.File(name); }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        WriteFileBytes(File(name), bytes);
        return File(name);
    }
    static std::string ErrorText(const PZErrorBase& holder)
    {
        return holder.GetErrorRecord() ? ~holder.GetErrorRecord()->GetText() : "";
    }
    static int Code(const PZErrorBase& holder)
    {
        return holder.GetErrorRecord() ? holder.GetErrorRecord()->GetCode() : 0;
    }

    // A node file written by our writer: nodes x = i, y = 2i, z = -i (i from 0), optional IDs 10i+1.
    std::string WriteNodeFile(const std::string& name, bool binary, bool compressed, int count, bool withIDs,
                              int blockID = 1)
    {
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File(name).c_str());
        EXPECT_TRUE(writer.CreateOutputFile(binary, compressed));
        PZFNodeBlock block(&writer, blockID);
        EXPECT_TRUE(block.Allocate(count, withIDs));
        for (int i = 0; i < count; ++i)
            block.AddNode(float(i), 2.0f * i, -float(i), withIDs ? 10 * i + 1 : -1);
        EXPECT_TRUE(block.WriteBlock()) << ErrorText(block);
        EXPECT_TRUE(writer.CloseOutputFile());
        return File(name);
    }

    // Writes one block through a fresh writer (the block's own parser is put back) and returns
    // the written file's bytes.
    std::string WriteBack(PZFBlock& block, bool binary)
    {
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File("out.pzf").c_str());
        EXPECT_TRUE(writer.CreateOutputFile(binary, false));
        PZFParser* owner = block.GetParser();
        block.SetParser(&writer);
        EXPECT_TRUE(block.WriteBlock()) << ErrorText(block);
        block.SetParser(owner);
        EXPECT_TRUE(writer.CloseOutputFile());
        return ReadFileBytes(File("out.pzf"));
    }
    static std::vector<int> Values(const PZIntArray& array)
    {
        return std::vector<int>(array.GetData(), array.GetData() + array.GetCount());
    }

    TempFolder folder;
    PZTrovikAPIInstance instance;
    RecordingInfoHandler* handler;
};
