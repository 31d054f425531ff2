// A byte writer for Lumen PZF test files in either byte order: the header, blocks framed as the
// file keeps them, and the records of the three Lumen blocks with recognisable values.
#pragma once

#include "viewer/lumen/PZFLuParserPZF.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class LumenBytes
{
public:
    explicit LumenBytes(bool swapped = false) : m_swapped(swapped) {}

    LumenBytes& Int(int32_t value)
    {
        unsigned char b[4];
        std::memcpy(b, &value, 4);
        if (m_swapped)
            std::swap(b[0], b[3]), std::swap(b[1], b[2]);
        bytes.append(reinterpret_cast<const char*>(b), 4);
        return *this;
    }
    LumenBytes& Float(float value)
    {
        int32_t word;
        std::memcpy(&word, &value, 4);
        return Int(word);
    }
    LumenBytes& Text(const std::string& text)
    {
        std::string field = text.substr(0, 80);
        field.resize(80, '\0');
        bytes += field;
        return *this;
    }
    LumenBytes& Zeros(size_t n)
    {
        bytes.append(n, '\0');
        return *this;
    }
    LumenBytes& Append(const std::string& more)
    {
        bytes += more;
        return *this;
    }

    // The Lumen header; version 2 and more carry the extension: its length L, then L bytes, the
    // compressed flag and L - 4 more.
    LumenBytes& Header(int32_t version = 1, int32_t extensionLength = 4, int32_t compressed = 0)
    {
        for (int32_t word : PZF_LUMEN_MAGIC)
            Int(word);
        Int(12345);   // reserved: any value
        Int(version);
        if (version >= 2)
        {
            Int(extensionLength).Int(compressed);
            Zeros(size_t(std::max(extensionLength - 4, 0)));
        }
        return *this;
    }

    // A block: type code, ID, header size (counted from its own field), data size, the counts,
    // headerRest further header bytes, the data and the marker.
    // In a compressed file the data section starts with a word that says how it is stored; -1
    // keeps the values as they are.
    LumenBytes& Block(int32_t code, int32_t id, const std::vector<int32_t>& counts, const std::string& data,
                      int32_t headerRest = 0, int32_t marker = PZF_LUMEN_END_OF_BLOCK, bool compressedFile = false)
    {
        Int(code).Int(id);
        Int(int32_t(8 + 4 * counts.size()) + headerRest).Int(int32_t(data.size() + (compressedFile ? 4 : 0)));
        for (int32_t count : counts)
            Int(count);
        Zeros(size_t(headerRest));
        if (compressedFile)
            Int(-1);
        bytes += data;
        return Int(marker);
    }

    // Records, each starting with its size; the fields carry values derived from seed.
    LumenBytes& PartAttributes(int32_t seed, int32_t size = 220)
    {
        Int(size).Int(seed % 6);
        for (int i = 0; i < 9; ++i)
            Int(i % 2 == seed % 2 ? 1 : 256);   // 256: only the low byte counts, so false
        Int(77);
        for (int i = 0; i < 12; ++i)
            Float(0.05f * float(i + seed));
        Float(30.0f + float(seed)).Int(1).Float(0.5f);
        Zeros(12).Text("texture" + std::to_string(seed) + ".png");
        Int(seed).Int(1).Int(0).Int(1).Int(0);
        return Zeros(size_t(std::max(size - 220, 0)));
    }
    // The settings struct of size bytes; fields from 948 on only as far as the size reaches.
    LumenBytes& Settings(int32_t size)
    {
        LumenBytes s(m_swapped);
        s.Int(size).Int(1).Int(0).Int(1).Zeros(4).Int(1);
        s.Zeros(44 - 24).Int(3).Int(2);   // move-as mode at 44, background type at 48
        for (int i = 0; i < 12; ++i)
            s.Float(0.1f * float(i));
        s.Zeros(192 - 100).Text("legend text");
        s.Zeros(440 - 272).Text("overlay");
        s.Zeros(784 - 520).Int(1).Int(25);
        s.Zeros(948 - 792);
        // 948: mesh factor, 952 on: integers, 992: contour colour, 1004: width, 1008: colours.
        s.Float(1.5f);
        for (int i = 0; i < 10; ++i)
            s.Int(100 + i);
        s.Float(0.25f).Float(0.5f).Float(0.75f).Int(3);
        for (int i = 0; i < 48; ++i)
            s.Float(float(i));
        for (int i = 0; i < 6; ++i)
            s.Int(i);
        s.bytes.resize(size_t(size), '\0');
        bytes += s.bytes;
        return *this;
    }
    LumenBytes& ScalarSettings(float low, float high, int32_t size = 28)
    {
        Int(size).Float(low).Float(high).Int(1).Int(0).Float(low + 1).Float(high - 1);
        bytes.resize(bytes.size() - 28 + size_t(size), '\0');
        return *this;
    }
    LumenBytes& VectorSettings(float scale, int32_t size = 72)
    {
        Int(size).Float(scale).Int(1).Float(0.2f).Float(1).Float(0).Float(0).Int(1);
        Int(0).Int(1).Float(0.1f).Float(-5).Float(5).Int(1).Float(-1).Float(1).Int(1).Int(0);
        return Zeros(size_t(std::max(size - 72, 0)));
    }
    LumenBytes& ExtraRecord(int32_t size = 428)
    {
        Int(size);
        return Zeros(size_t(std::max(size - 4, 0)));
    }
    LumenBytes& CutPlane(float x, int32_t size = 44)
    {
        Int(size).Float(x).Float(0).Float(0).Float(1).Float(0).Float(0).Int(1).Int(0).Int(10).Int(20);
        return Zeros(size_t(std::max(size - 44, 0)));
    }
    LumenBytes& IsoSurface(float value, int32_t size = 8) { return Int(size).Float(value).Zeros(size_t(std::max(size - 8, 0))); }
    LumenBytes& ParticleTrace(int32_t size = 44)
    {
        Int(size).Int(0).Int(2).Int(3).Int(4).Float(0).Float(0).Float(0).Float(1).Float(1).Float(1);
        return Zeros(size_t(std::max(size - 44, 0)));
    }
    // A trace or node-plot record: its two words.
    LumenBytes& Opaque(int32_t size = 12, int32_t first = 0, int32_t second = 0)
    {
        return Int(size).Int(first).Int(second).Zeros(size_t(std::max(size - 12, 0)));
    }

    std::string bytes;

private:
    bool m_swapped;
};

// Block type codes of the three Lumen blocks.
constexpr int32_t kPartAttributesCode = 1017;
constexpr int32_t kSettingsCode = 1018;
constexpr int32_t kItemsCode = 1019;
