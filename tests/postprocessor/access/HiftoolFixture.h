// Tests of the family's results access: a clean interface-file library and process state, a
// temporary folder for the results files the test writes with the library's writer, recorded
// application services, and builders of the family's text records.
#pragma once

#include "postprocessor/access/PZYarroHiftoolAccess.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroServicesRecorder.h"

#include "API/core/PZOStringArray.h"
#include "platform/hif/HifLibrary.h"
#include "platform/hif/HifStore.h"
#include "platform/hif/HifUnits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using TestHiftoolAccess = PZYarroHiftoolAccess;

class HiftoolFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hesko::hif::HifReset();
        PZYarroHiftoolAccess::ResetProcessState();
    }
    void TearDown() override
    {
        m_access.reset();
        hesko::hif::HifReset();
        PZYarroHiftoolAccess::ResetProcessState();
    }

    std::string Path(const std::string& name) const { return m_temp.Root() + "/" + name; }

    std::string Write(const hesko::hif::HifWriter& writer, const std::string& name = "model.res") const
    {
        std::string error;
        const std::string path = Path(name);
        EXPECT_TRUE(writer.Write(path, &error)) << error;
        return path;
    }

    // Opens the file with a new access kept by the fixture; the access, or null when Open failed.
    TestHiftoolAccess* Open(const std::string& path)
    {
        m_access = std::make_unique<TestHiftoolAccess>();
        PZStringArray files;
        files.AddGrow(PZString(path.c_str()));
        return m_access->Open(files) ? m_access.get() : nullptr;
    }
    TestHiftoolAccess* Open(const hesko::hif::HifWriter& writer) { return Open(Write(writer)); }

public:
    // A text field: each line cut or blank padded to its characters, then 4 bytes before the next.
    static std::string TextBytes(const std::vector<std::string>& lines, int characters)
    {
        std::string bytes;
        for (const std::string& line : lines)
        {
            std::string fixed = line.substr(0, size_t(characters));
            fixed.resize(size_t(characters), ' ');
            bytes += fixed + "    ";
        }
        return bytes;
    }
    static float Coding(const std::vector<std::string>& lines, int characters)
    {
        return float(lines.size() * 100 + size_t(characters));
    }
    // Words 2 onward of a name record ("TDLOAD", "TDMATER"): name coding in word 3, text from 6.
    static std::vector<float> NameWords(const std::string& name)
    {
        std::vector<float> words{0, name.empty() ? 0.0f : Coding({name}, 12), 0, 0};
        const std::vector<float> text = hesko::hif::HifTextWords(TextBytes({name}, 12));
        if (!name.empty()) words.insert(words.end(), text.begin(), text.end());
        return words;
    }
    // "TDSETNAM": name coding in word 3, description coding in word 4, the name's lines and then
    // the description's from word 6.
    static std::vector<float> SetNameWords(const std::string& name, const std::vector<std::string>& descriptions)
    {
        std::vector<float> words{0, name.empty() ? 0.0f : Coding({name}, 16),
                                 descriptions.empty() ? 0.0f : Coding(descriptions, 20), 0};
        std::string bytes = name.empty() ? "" : TextBytes({name}, 16);
        if (!descriptions.empty()) bytes += TextBytes(descriptions, 20);
        const std::vector<float> text = hesko::hif::HifTextWords(bytes);
        words.insert(words.end(), text.begin(), text.end());
        return words;
    }

protected:
    TempEnvironment m_temp;
    YarroServicesRecorder m_services;
    std::unique_ptr<TestHiftoolAccess> m_access;
};
