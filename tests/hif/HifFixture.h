// A test with a clean interface-file library, a temporary folder and a message file on unit 20.
#pragma once

#include "platform/hif/HifLibrary.h"
#include "platform/hif/HifMessages.h"
#include "platform/hif/HifStatus.h"
#include "platform/hif/HifStore.h"
#include "platform/hif/HifUnits.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class HifFixture : public ::testing::Test
{
protected:
    static constexpr int kMessageUnit = 20;

    void SetUp() override
    {
        hesko::hif::HifReset();
        m_messages = Path("Yarro.mnt");
        ASSERT_TRUE(hesko::hif::HifOpenTextUnit(kMessageUnit, m_messages));
        const int unit = kMessageUnit, five = 5, two = 2;
        MESSAG(&unit, &five, &two);
    }
    void TearDown() override { hesko::hif::HifReset(); }

    std::string Path(const std::string& name) const { return m_temp.Root() + "/" + name; }

    std::string Write(const hesko::hif::HifWriter& writer, const std::string& name) const
    {
        std::string error;
        const std::string path = Path(name);
        EXPECT_TRUE(writer.Write(path, &error)) << error;
        return path;
    }

    std::vector<std::string> MessageLines() const
    {
        std::ifstream in(m_messages);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // OPEN73 with a mode, answering the trimmed mode text.
    static std::string Open73(int unit, const std::string& path, const std::string& mode)
    {
        char answer[15];
        hesko::hif::HifPadText(answer, 15, mode);
        OPEN73(&unit, " ", 1, path.c_str(), int(path.size()), " ", 1, answer, 15);
        return std::string(hesko::hif::HifArgumentText(answer, 15));
    }
    static int OpenSq(int unit, const std::string& path, const std::string& format)
    {
        int status = -1;
        OPENSQ(&unit, " ", 1, path.c_str(), int(path.size()), " ", 1, "READ", 4, format.c_str(),
               int(format.size()), &status);
        return status;
    }
    static int Select(int model)
    {
        int status = -1;
        CSEL73(&model, &status);
        return status;
    }
    static int Count(const char* name, std::vector<int>& keys)
    {
        int count = -1, status = -1, keyCount = int(keys.size());
        GNRC73(name, int(std::strlen(name)), &count, keys.data(), &keyCount, &status);
        EXPECT_EQ(status, 0);
        return count;
    }
    // GRES73 into a buffer of the given capacity; the words read, status in *status.
    static std::vector<float> Read(const char* name, std::vector<int> keys, int* status, int capacity = 1024)
    {
        std::vector<float> buffer(size_t(capacity) + 4, -7.0f);
        int words = -1, keyCount = int(keys.size());
        GRES73(name, int(std::strlen(name)), &words, keys.data(), &keyCount, buffer.data(), &capacity, status);
        EXPECT_TRUE(words >= 0 && words <= capacity);
        EXPECT_EQ(buffer[size_t(capacity)], -7.0f) << "written beyond the capacity";
        buffer.resize(size_t(words));
        return buffer;
    }
    static std::vector<float> Next(const char* name, int* status)
    {
        std::vector<float> buffer(1024);
        int words = -1, capacity = 1024;
        GREC73(name, int(std::strlen(name)), &words, buffer.data(), &capacity, status);
        buffer.resize(size_t(std::max(words, 0)));
        return buffer;
    }

    TempEnvironment m_temp;
    std::string m_messages;
};
