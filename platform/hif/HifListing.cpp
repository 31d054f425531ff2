#include "platform/hif/HifListing.h"

#include <charconv>
#include <optional>
#include <sstream>
#include <vector>

namespace hesko::hif {

namespace {

struct Token
{
    std::string text;
    bool quoted = false;
};

// Splits a line into words and double-quoted texts; false for an unterminated quote.
bool Tokenize(const std::string& line, std::vector<Token>* tokens)
{
    size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')
        {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        if (line[i] == '"')
        {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            tokens->push_back({line.substr(i + 1, end - i - 1), true});
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '"')
            ++end;
        tokens->push_back({line.substr(i, end - i), false});
        i = end;
    }
    return true;
}

std::optional<int32_t> ParseInt(const std::string& text)
{
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(const std::string& text)
{
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct Header
{
    std::optional<HifContent> content;
    std::optional<HifFormat> format;
};

bool ParseRecord(const std::vector<Token>& tokens, HifWriter& writer, std::string* what)
{
    size_t i = 1;
    auto need = [&](const char* message) {
        *what = message;
        return false;
    };
    if (tokens.size() < 3) return need("a record needs a model and a name");
    const std::optional<int32_t> model = ParseInt(tokens[i++].text);
    if (!model) return need("the model is not an integer");
    const std::string name = tokens[i++].text;
    if (name.empty() || name.size() > 8) return need("a record name has 1 to 8 characters");
    std::vector<int32_t> keys;
    uint32_t valueStart = 0;
    bool complex = false;
    for (; i < tokens.size() && tokens[i].text != ":"; ++i)
    {
        const std::string& t = tokens[i].text;
        if (t == "complex")
            complex = true;
        else if (t == "values")
        {
            const std::optional<int32_t> first = i + 1 < tokens.size() ? ParseInt(tokens[i + 1].text) : std::nullopt;
            if (!first || *first < 2) return need("'values' needs the first value word, 2 or more");
            valueStart = uint32_t(*first);
            ++i;
        }
        else if (const std::optional<int32_t> key = ParseInt(t); key && keys.size() < 3)
            keys.push_back(*key);
        else
            return need(key ? "more than 3 keys" : "a key is not an integer");
    }
    if (i == tokens.size()) return need("missing ':' before the words");
    std::vector<float> words;
    for (++i; i < tokens.size(); ++i)
    {
        if (tokens[i].quoted)
        {
            const std::vector<float> text = HifTextWords(tokens[i].text);
            words.insert(words.end(), text.begin(), text.end());
            continue;
        }
        const std::optional<float> word = ParseFloat(tokens[i].text);
        if (!word) return need("a word is not a number");
        words.push_back(*word);
    }
    if (!writer.Add(*model, name, keys, words, valueStart, complex))
        return need("the first value word lies outside the record, or complex values are not in pairs");
    return true;
}

bool ParseHeaderLine(const std::vector<Token>& tokens, Header& header, std::string* what)
{
    struct Word { const char* text; bool content; uint32_t value; };
    static constexpr Word kWords[] = {
        {"results", true, uint32_t(HifContent::Results)},     {"interface", true, uint32_t(HifContent::Interface)},
        {"wave", true, uint32_t(HifContent::Wave)},           {"formatted", false, uint32_t(HifFormat::Formatted)},
        {"unformatted", false, uint32_t(HifFormat::Unformatted)}, {"database", false, uint32_t(HifFormat::Database)},
    };
    const bool isContent = tokens[0].text == "content";
    if (tokens.size() != 2)
    {
        *what = "'" + tokens[0].text + "' takes one word";
        return false;
    }
    for (const Word& w : kWords)
        if (w.content == isContent && tokens[1].text == w.text)
        {
            if (isContent)
                header.content = HifContent(w.value);
            else
                header.format = HifFormat(w.value);
            return true;
        }
    *what = "unknown " + tokens[0].text + " '" + tokens[1].text + "'";
    return false;
}

}  // namespace

std::unique_ptr<HifWriter> HifParseListing(const std::string& text, std::string* error)
{
    std::istringstream in(text);
    std::string line;
    Header header;
    std::unique_ptr<HifWriter> writer;
    for (int number = 1; std::getline(in, line); ++number)
    {
        std::vector<Token> tokens;
        std::string what;
        bool ok = Tokenize(line, &tokens);
        if (!ok) what = "unterminated text";
        else if (tokens.empty()) continue;
        else if (tokens[0].text == "content" || tokens[0].text == "format")
        {
            ok = !writer && ParseHeaderLine(tokens, header, &what);
            if (writer && what.empty()) what = "'" + tokens[0].text + "' after the first record";
        }
        else if (tokens[0].text == "record")
        {
            if (!writer)
            {
                const HifContent content = header.content.value_or(HifContent::Results);
                const HifFormat format = header.format.value_or(
                    content == HifContent::Results ? HifFormat::Database : HifFormat::Formatted);
                if ((content == HifContent::Results) != (format == HifFormat::Database))
                {
                    if (error) *error = "line " + std::to_string(number) + ": a results database has the format 'database', other files not";
                    return nullptr;
                }
                writer = std::make_unique<HifWriter>(content, format);
            }
            ok = ParseRecord(tokens, *writer, &what);
        }
        else
        {
            ok = false;
            what = "unknown statement '" + tokens[0].text + "'";
        }
        if (!ok)
        {
            if (error) *error = "line " + std::to_string(number) + ": " + what;
            return nullptr;
        }
    }
    if (!writer)
    {
        if (error) *error = "the listing holds no record";
        return nullptr;
    }
    return writer;
}

}  // namespace hesko::hif
