#include "API/files/PZOXml.h"

#include "API/files/PZOFile.h"
#include "API/files/PZOSafeWrite.h"

#include "API/core/PZOUtils.h"
#include "API/files/PZOAPIProperties.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr float kUndefinedFloat = FLT_MAX;
constexpr double kUndefinedDouble = DBL_MAX;
const char* const kUndefinedText = "Undefined";

// Library text to the UTF-8 of the document; the empty text when it cannot be converted.
std::string ToUTF8(const PZString& text)
{
    int size = 0;
    char* bytes = PZStringToUTF8(text, size);
    if (!bytes)
        return std::string();
    std::string result(bytes, size > 0 ? static_cast<size_t>(size - 1) : 0);
    delete[] bytes;
    return result;
}

PZString FromUTF8(const char* bytes)
{
    if (!bytes)
        return PZString("");
    return PZStringFromUTF8(bytes, static_cast<int>(std::strlen(bytes)));
}

PZXmlElement* AsWrapper(const TiXmlElement* element)
{
    return static_cast<PZXmlElement*>(const_cast<TiXmlElement*>(element));
}

// An element with its text (UTF-8) as its only text child; null when it cannot be made.
PZXmlElement* NewElement(const char* name, const PZString& text)
{
    PZXmlElement* element = new (std::nothrow) PZXmlElement(name ? name : "");
    if (!element)
        return nullptr;
    if (!text.IsEmpty())
    {
        TiXmlText* child = new (std::nothrow) TiXmlText(ToUTF8(text));
        if (!child)
        {
            delete element;
            return nullptr;
        }
        element->LinkEndChild(child);
    }
    return element;
}

void SetFound(bool* found, bool value)
{
    if (found)
        *found = value;
}

// The attribute's text when it is present and not blank (the typed getters read only such a
// text; otherwise they answer their default). found tells the caller which it was.
bool ReadableAttribute(const TiXmlElement& element, const char* name, PZString& text, bool* found)
{
    const char* value = element.Attribute(name);
    text = value ? value : "";
    const bool readable = value && !text.IsBlank();
    SetFound(found, readable);
    return readable;
}

// A number that is not finite ("nan", "inf", "1e99" for a float) is no value a caller can use:
// it is not read (the default, found clear), and a reader that must not take the default asks
// ReadAttributeFloat, which tells it so that it can name the entry in its error.
template <class T>
T FiniteOrDefault(T value, T defaultValue, bool* found)
{
    if (std::isfinite(value))
        return value;
    SetFound(found, false);
    return defaultValue;
}

// TinyXML takes '<' as the start of an element only before a letter, '_' or a byte of 127 and
// above; any other markup it reads as an unknown node that ends at the next '>', quotes or not.
bool StartsElement(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 127;
}

// Nesting depth of a document's elements, without building it, counted as TinyXML will parse
// them: element tags open and close levels; comments, CDATA sections, declarations, processing
// instructions and unknown markup are skipped, and so are quoted attribute values inside element
// tags. Where the two readings could differ this one counts more, never less. Stops counting
// once the limit is passed.
int ElementDepth(const char* s, size_t n, int limit)
{
    int depth = 0;
    int deepest = 0;
    for (size_t i = 0; i < n; i++)
    {
        if (s[i] != '<')
            continue;
        auto skipTo = [&](const char* end) {
            const char* found = nullptr;
            const size_t len = std::strlen(end);
            for (size_t j = i; j + len <= n; j++)
            {
                if (std::memcmp(s + j, end, len) == 0)
                {
                    found = s + j;
                    break;
                }
            }
            i = found ? static_cast<size_t>(found - s) + len - 1 : n;
        };
        if (i + 4 <= n && std::memcmp(s + i, "<!--", 4) == 0)
            skipTo("-->");
        else if (i + 9 <= n && std::memcmp(s + i, "<![CDATA[", 9) == 0)
            skipTo("]]>");
        else if (i + 1 >= n || (s[i + 1] != '/' && !StartsElement(s[i + 1])))
            skipTo(">");
        else if (i + 1 < n && s[i + 1] == '/')
        {
            if (depth > 0)
                depth--;
            skipTo(">");
        }
        else
        {
            // An opening tag: find its end outside quotes; "/>" closes it at once.
            char quote = 0;
            size_t j = i + 1;
            for (; j < n; j++)
            {
                if (quote)
                {
                    if (s[j] == quote)
                        quote = 0;
                }
                else if (s[j] == '"' || s[j] == '\'')
                    quote = s[j];
                else if (s[j] == '>')
                    break;
            }
            const bool selfClosing = j < n && j > i + 1 && s[j - 1] == '/';
            if (!selfClosing && ++depth > deepest)
            {
                deepest = depth;
                if (deepest > limit)
                    return deepest;
            }
            i = j;
        }
    }
    return deepest;
}

// A copy of a parsed element whose elements are all wrapper elements; other nodes (texts,
// comments, unknown markup) are cloned as they are. Depth is bounded by the nesting check.
PZXmlElement* Adopt(const TiXmlElement& source)
{
    PZXmlElement* element = new (std::nothrow) PZXmlElement(source.Value());
    if (!element)
        return nullptr;
    for (const TiXmlAttribute* a = source.FirstAttribute(); a; a = a->Next())
        element->SetAttribute(a->Name(), a->Value());
    for (const TiXmlNode* child = source.FirstChild(); child; child = child->NextSibling())
    {
        TiXmlNode* copy = child->ToElement() ? Adopt(*child->ToElement()) : child->Clone();
        if (!copy)
        {
            delete element;
            return nullptr;
        }
        element->LinkEndChild(copy);
    }
    return element;
}

bool ReadWholeFile(FILE* file, std::string& data)
{
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        data.append(chunk, got);
    return !std::ferror(file);
}

// Line ends as TinyXML's own file loader leaves them: CR LF and a lone CR become LF.
void NormaliseLineEnds(std::string& data)
{
    size_t out = 0;
    for (size_t i = 0; i < data.size(); i++)
    {
        if (data[i] == '\r')
        {
            data[out++] = '\n';
            if (i + 1 < data.size() && data[i + 1] == '\n')
                i++;
        }
        else
            data[out++] = data[i];
    }
    data.resize(out);
}

// TinyXML steps over a UTF-8 sequence by the length its first byte announces, also when the text
// ends inside it, and may then read a few bytes past the terminating zero. The text it parses is
// followed by this many zeros, more than the longest step, so such a step lands on a zero.
constexpr size_t kParsePadding = 16;
}   // namespace

// ---------------------------------------------------------------------------------------------
// PZXmlElement: attributes

PZXmlElement::PZXmlElement(const char* name) : TiXmlElement(name ? name : "")
{
    TiXmlBase::SetCondenseWhiteSpace(false);
}

PZXmlElement::~PZXmlElement() = default;

TiXmlNode* PZXmlElement::Clone() const
{
    PZXmlElement* clone = new (std::nothrow) PZXmlElement(Value());
    if (clone)
        CopyTo(clone);
    return clone;
}

void PZXmlElement::SetAttributeBool(const char* name, bool value)
{
    SetAttribute(name, value ? "true" : "false");
}

bool PZXmlElement::GetAttributeBool(const char* name, bool defaultValue, bool* found) const
{
    PZString text;
    if (!ReadableAttribute(*this, name, text, found))
        return defaultValue;
    const char first = (~text)[0];
    if (first == '1')
        return true;
    if (first == '0')
        return false;
    text.MakeLower();
    text.Trim();
    if (text == "yes" || text == "on" || text == "true")
        return true;
    if (text == "no" || text == "off" || text == "false")
        return false;
    return defaultValue;
}

void PZXmlElement::SetAttributeInt(const char* name, int value)
{
    SetAttribute(name, value);
}

int PZXmlElement::GetAttributeInt(const char* name, int defaultValue, bool* found) const
{
    int value = 0;
    const bool ok = QueryIntAttribute(name, &value) == TIXML_SUCCESS;
    SetFound(found, ok);
    return ok ? value : defaultValue;
}

void PZXmlElement::SetAttributeInt64(const char* name, PZint64 value)
{
    SetAttribute(name, ~PZString().Format("%lld", static_cast<long long>(value)));
}

PZint64 PZXmlElement::GetAttributeInt64(const char* name, PZint64 defaultValue, bool* found) const
{
    PZString text;
    if (!ReadableAttribute(*this, name, text, found))
        return defaultValue;
    return text.ToInt64(defaultValue);
}

void PZXmlElement::SetAttributeFloat(const char* name, float value)
{
    SetAttribute(name, PZIsUndefined(value) ? kUndefinedText : ~PZFloatToText(value));
}

float PZXmlElement::GetAttributeFloat(const char* name, float defaultValue, bool* found) const
{
    PZString text;
    if (!ReadableAttribute(*this, name, text, found))
        return defaultValue;
    if (text == kUndefinedText)
        return kUndefinedFloat;
    return FiniteOrDefault(text.ToFloat(defaultValue), defaultValue, found);
}

bool PZXmlElement::ReadAttributeFloat(const char* name, float defaultValue, float& value) const
{
    // A readable text that is not used is a number that is not finite.
    bool found = false;
    value = GetAttributeFloat(name, defaultValue, &found);
    PZString text;
    return found || !ReadableAttribute(*this, name, text, nullptr);
}

void PZXmlElement::SetAttributeDouble(const char* name, double value)
{
    SetAttribute(name, PZIsUndefined(value) ? kUndefinedText : ~PZDoubleToText(value));
}

double PZXmlElement::GetAttributeDouble(const char* name, double defaultValue, bool* found) const
{
    PZString text;
    if (!ReadableAttribute(*this, name, text, found))
        return defaultValue;
    if (text == kUndefinedText)
        return kUndefinedDouble;
    return FiniteOrDefault(text.ToDouble(defaultValue), defaultValue, found);
}

void PZXmlElement::SetAttributeColor(const char* name, const PZColorByte& value)
{
    SetAttribute(name, ~PZString().Format("%d %d %d", value.red, value.green, value.blue));
}

PZColorByte PZXmlElement::GetAttributeColor(const char* name, const PZColorByte& defaultValue,
                                            bool* found) const
{
    PZString text;
    if (!ReadableAttribute(*this, name, text, found))
        return defaultValue;
    // Three tokens cut at single blanks, each kept to its low byte.
    PZPropertyValue scratch(-1);
    scratch.SetFromString(text, PZ_PT_COLOR);
    return scratch.GetColor();
}

void PZXmlElement::SetAttributeString(const char* name, const PZString& value)
{
    SetAttribute(name, ToUTF8(value).c_str());
}

PZString PZXmlElement::GetAttributeString(const char* name, const PZString& defaultValue,
                                          bool* found) const
{
    const char* bytes = Attribute(name);
    const PZString text = bytes ? FromUTF8(bytes) : PZString();
    if (!bytes || text.IsBlank())
    {
        SetFound(found, false);
        return defaultValue;
    }
    SetFound(found, true);
    return text;
}

// ---------------------------------------------------------------------------------------------
// PZXmlElement: elements and texts

PZXmlElement* PZXmlElement::AddElement(const char* name, const PZString& text)
{
    PZXmlElement* element = NewElement(name, text);
    if (element)
        LinkEndChild(element);
    return element;
}

PZXmlElement* PZXmlElement::AddElementFromTag(const PZString& tag, const PZString& text)
{
    PZString simple(tag);
    simple.Simplify();
    if (simple.Find('<') < 0 || simple.Find('>') < 0)
        return nullptr;
    PZString inner = simple.Mid(1, simple.GetLength() - 2);
    inner.RemoveChar('/');

    PZStringArray words;
    words.AddTokens(inner, " ", false, false);
    if (words.GetCount() == 0)
        return nullptr;
    PZXmlElement* element = new (std::nothrow) PZXmlElement(~words[0]);
    if (!element)
        return nullptr;
    for (int i = 1; i < words.GetCount(); i++)
    {
        PZStringArray parts;
        parts.AddTokens(words[i], "=", false, false);
        if (parts.GetCount() == 0 || parts.GetCount() % 2 != 0)
        {
            delete element;
            return nullptr;
        }
        for (int p = 0; p + 1 < parts.GetCount(); p += 2)
        {
            PZString value(parts[p + 1]);
            value.RemoveChar('"');
            element->SetAttributeString(~parts[p], value);
        }
    }
    if (!text.IsEmpty())
    {
        TiXmlText* child = new (std::nothrow) TiXmlText(ToUTF8(text));
        if (!child)
        {
            delete element;
            return nullptr;
        }
        element->LinkEndChild(child);
    }
    LinkEndChild(element);
    return element;
}

PZXmlElement* PZXmlElement::InsertElementBefore(TiXmlElement* child, const char* name,
                                                const PZString& text)
{
    if (!child || child->Parent() != this)
        return nullptr;
    PZXmlElement* element = NewElement(name, text);
    if (!element)
        return nullptr;
    TiXmlNode* inserted = InsertBeforeChild(child, *element);
    delete element;
    return inserted ? AsWrapper(inserted->ToElement()) : nullptr;
}

PZString PZXmlElement::GetText() const
{
    for (const TiXmlNode* node = FirstChild(); node; node = node->NextSibling())
    {
        if (const TiXmlText* text = node->ToText())
            return FromUTF8(text->Value());
    }
    return PZString("");
}

bool PZXmlElement::SetText(const PZString& text)
{
    for (TiXmlNode* node = FirstChild(); node; node = node->NextSibling())
    {
        if (TiXmlText* child = node->ToText())
        {
            child->SetValue(ToUTF8(text));
            return true;
        }
    }
    TiXmlText* child = new (std::nothrow) TiXmlText(ToUTF8(text));
    if (!child)
        return false;
    LinkEndChild(child);
    return true;
}

PZXmlElement* PZXmlElement::FirstChildElement(const char* name) const
{
    return AsWrapper(name ? TiXmlNode::FirstChildElement(name) : TiXmlNode::FirstChildElement());
}

PZXmlElement* PZXmlElement::NextSiblingElement(const char* name) const
{
    return AsWrapper(name ? TiXmlNode::NextSiblingElement(name) : TiXmlNode::NextSiblingElement());
}

PZXmlElement* PZXmlElement::GetChildElement(int index) const
{
    if (index < 0)
        return nullptr;
    PZXmlElement* element = FirstChildElement();
    for (int i = 0; element && i < index; i++)
        element = element->NextSiblingElement();
    return element;
}

PZXmlElement* PZXmlElement::FindElementByPath(const PZString& path) const
{
    PZXmlElement* element = AsWrapper(this);
    PZString rest(path);
    bool more = true;
    for (PZString name = rest.GetFirstToken('/', &more); !name.IsEmpty();
         name = more ? rest.GetNextToken('/', &more) : PZString())
    {
        element = element->FirstChildElement(~name);
        if (!element)
            return nullptr;
    }
    return element;
}

PZXmlElement* PZXmlElement::FindElement(const TiXmlElement* skip, const char* name) const
{
    // Depth first: a named child of this element, else the search below its first child,
    // else the same from the next sibling (walked as a loop, so long sibling lists cost no
    // stack).
    for (const PZXmlElement* element = this; element; element = element->NextSiblingElement())
    {
        PZXmlElement* named = element->FirstChildElement(name);
        if (named && named != skip)
            return named;
        if (const PZXmlElement* first = element->FirstChildElement())
        {
            if (PZXmlElement* found = first->FindElement(skip, name))
                return found;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// PZXmlElement: values as child elements

namespace
{
template <typename Array, typename Text>
bool WriteValues(PZXmlElement& parent, const Array& values, Text text)
{
    for (int i = 0; i < values.GetCount(); i++)
    {
        const PZString name = PZString().Format("Value%d", i);
        if (!parent.AddElement(~name, text(values, i)))
            return false;
    }
    return true;
}
}   // namespace

bool PZXmlElement::WriteIntArray(const PZIntArray& values)
{
    return WriteValues(*this, values, [](const PZIntArray& a, int i) {
        return PZString().Format("%d", a[i]);
    });
}

bool PZXmlElement::WriteFloatArray(const PZFloatArray& values)
{
    return WriteValues(*this, values, [](const PZFloatArray& a, int i) { return PZFloatToText(a[i]); });
}

bool PZXmlElement::WriteStringArray(const PZStringArray& values)
{
    // An element is written even for an empty text, so the indices stay in step.
    for (int i = 0; i < values.GetCount(); i++)
    {
        PZXmlElement* element = AddElement(~PZString().Format("Value%d", i));
        if (!element || !element->SetText(values[i]))
            return false;
    }
    return true;
}

bool PZXmlElement::ReadIntArray(PZIntArray& values) const
{
    for (const PZXmlElement* e = FirstChildElement(); e; e = e->NextSiblingElement())
    {
        if (!values.AddGrow(e->GetText().ToInt(0)))
            return false;
    }
    return true;
}

bool PZXmlElement::ReadFloatArray(PZFloatArray& values) const
{
    for (const PZXmlElement* e = FirstChildElement(); e; e = e->NextSiblingElement())
    {
        const float value = e->GetText().ToFloat(0.0f);
        if (!std::isfinite(value) || !values.AddGrow(value))
            return false;
    }
    return true;
}

bool PZXmlElement::ReadStringArray(PZStringArray& values) const
{
    for (const PZXmlElement* e = FirstChildElement(); e; e = e->NextSiblingElement())
    {
        if (!values.AddGrow(e->GetText()))
            return false;
    }
    return true;
}

bool PZXmlElement::AddIntArray(const char* name, const PZIntArray& values)
{
    PZXmlElement* element = AddElement(name);
    return element && element->WriteIntArray(values);
}

bool PZXmlElement::AddFloatArray(const char* name, const PZFloatArray& values)
{
    PZXmlElement* element = AddElement(name);
    return element && element->WriteFloatArray(values);
}

bool PZXmlElement::AddStringArray(const char* name, const PZStringArray& values)
{
    PZXmlElement* element = AddElement(name);
    return element && element->WriteStringArray(values);
}

bool PZXmlElement::GetIntArray(const char* name, PZIntArray& values) const
{
    values.Free();
    const PZXmlElement* element = FirstChildElement(name);
    return element && element->ReadIntArray(values);
}

bool PZXmlElement::GetFloatArray(const char* name, PZFloatArray& values) const
{
    values.Free();
    const PZXmlElement* element = FirstChildElement(name);
    return element && element->ReadFloatArray(values);
}

bool PZXmlElement::GetStringArray(const char* name, PZStringArray& values) const
{
    values.Free();
    const PZXmlElement* element = FirstChildElement(name);
    return element && element->ReadStringArray(values);
}

bool PZXmlElement::WriteMatrix(const PZMatrix4& matrix)
{
    float m[16];
    std::memcpy(m, &matrix, sizeof m);
    // Row n holds column n - 1 of the storage: elements [0][n-1] to [3][n-1].
    for (int n = 1; n <= 4; n++)
    {
        const int c = n - 1;
        const PZString text = PZFloatToText(m[c]) + " " + PZFloatToText(m[4 + c]) + " " +
                              PZFloatToText(m[8 + c]) + " " + PZFloatToText(m[12 + c]);
        if (!AddElement(~PZString().Format("Row%d", n), text))
            return false;
    }
    return true;
}

bool PZXmlElement::ReadMatrix(PZMatrix4& matrix) const
{
    float m[16];
    std::memcpy(m, &matrix, sizeof m);
    for (int n = 1; n <= 4; n++)
    {
        const PZXmlElement* row = FirstChildElement(~PZString().Format("Row%d", n));
        if (!row)
            continue;
        PZString text = row->GetText();
        PZString word = text.GetFirstWord();
        for (int r = 0; r < 4; r++)
        {
            const float value = word.IsEmpty() ? kUndefinedFloat : word.ToFloat(kUndefinedFloat);
            if (!std::isfinite(value))
                return false;   // the matrix stays as it was
            m[4 * r + n - 1] = value;
            word = text.GetNextWord();
        }
    }
    std::memcpy(static_cast<void*>(&matrix), m, sizeof m);
    return true;
}

// ---------------------------------------------------------------------------------------------
// PZXmlElement: property groups

bool PZXmlElement::WriteProperties(const PZPropertyGroup& group)
{
    const PZAPIProperties* catalogue = PZGetAPIProperties();
    for (int i = 0; i < group.GetNumProperties(); i++)
    {
        const PZPropertyValue* value = group.GetProperty(i);
        if (!value)
            continue;
        PZXmlElement* element = AddElement("Property");
        if (!element)
            return false;
        const PZString name = catalogue->GetPropertyName(value->GetID());
        if (!name.IsEmpty())
        {
            element->SetAttributeString("ID", name);
            element->SetAttributeString("Value", value->GetAsString());
        }
        else
        {
            element->SetAttributeString("ID", PZString().Format("%d", value->GetID()));
            element->SetAttributeString(
                "Value", PZString().Format("%d:%s", value->GetType(), ~value->GetAsString()));
        }
    }
    return true;
}

bool PZXmlElement::ReadProperties(PZPropertyGroup& group) const
{
    const PZAPIProperties* catalogue = PZGetAPIProperties();
    for (const PZXmlElement* e = FirstChildElement("Property"); e; e = e->NextSiblingElement("Property"))
    {
        const PZString idText = e->GetAttributeString("ID", PZString(""));
        const PZString valueText = e->GetAttributeString("Value", PZString(""));
        if (const PZAPIPropertyInfo* info = catalogue->FindProperty(idText))
        {
            PZPropertyValue* value = group.AddCreateProperty(info->id, false);
            if (!value)
                return false;
            value->SetFromString(valueText, info->type);
            continue;
        }
        const int id = idText.ToInt(0);
        if (!PZIsCustomPropertyID(id))
            continue;
        PZPropertyValue* value = group.AddCreateProperty(id, false);
        if (!value)
            return false;
        // "type:text"; the type defaults to String.
        PZString rest(valueText);
        const int type = rest.GetFirstToken(':').ToInt(PZ_PT_STRING);
        value->SetFromString(rest.GetRemainder(), type);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// PZXmlDocument

PZXmlDocument::PZXmlDocument(bool withDeclaration)
{
    // As for elements: texts keep their blanks, also in a document loaded before any wrapper
    // element exists.
    TiXmlBase::SetCondenseWhiteSpace(false);
    if (withDeclaration)
        SetDeclaration("1.0", "UTF-8", "yes");
}

PZXmlDocument::~PZXmlDocument() = default;

bool PZXmlDocument::SetDeclaration(const PZString& version, const PZString& encoding,
                                   const PZString& standalone)
{
    TiXmlDeclaration declaration(~version, ~encoding, ~standalone);
    TiXmlNode* first = FirstChild();
    if (first && first->ToDeclaration())
    {
        *first->ToDeclaration() = declaration;
        return true;
    }
    return InsertEndChild(declaration) != nullptr;
}

bool PZXmlDocument::LoadFile(const PZString& path)
{
    // A regular file only: /dev/zero or a fed FIFO would be read without end.
    FILE* file = PZOpenStream(path, PZ_FILE_READ);
    if (!file)
        return false;
    std::string data;
    const bool read = ReadWholeFile(file, data);
    bool ok = false;
    if (!read)
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
    else
        ok = ParseText(data);
    std::fclose(file);
    return ok;
}

bool PZXmlDocument::ParseMemory(const char* data, size_t size)
{
    std::string text(data ? data : "", data ? size : 0);
    return ParseText(text);
}

bool PZXmlDocument::ParseText(std::string& data)
{
    if (ElementDepth(data.data(), data.size(), kMaxDepth) > kMaxDepth)
    {
        SetError(TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    // Parsed from our own buffer rather than by TinyXML's file loader, whose buffer ends right
    // after one terminating zero.
    NormaliseLineEnds(data);
    data.append(kParsePadding, '\0');
    Clear();
    TiXmlDocument::Parse(data.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !Error() && AdoptElements();
}

bool PZXmlDocument::AdoptElements()
{
    // The parser made plain TinyXML elements; the tree is rebuilt from wrapper elements, so
    // every element reached through this document really is a PZXmlElement.
    std::vector<TiXmlNode*> nodes;
    for (const TiXmlNode* child = FirstChild(); child; child = child->NextSibling())
    {
        TiXmlNode* copy = child->ToElement() ? Adopt(*child->ToElement()) : child->Clone();
        if (!copy)
        {
            for (TiXmlNode* node : nodes)
                delete node;
            SetError(TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
            return false;
        }
        nodes.push_back(copy);
    }
    Clear();
    for (TiXmlNode* node : nodes)
        LinkEndChild(node);
    return true;
}

bool PZXmlDocument::SaveFile(const PZString& path)
{
    // Written beside the target and renamed over it once complete, so a failed save never
    // leaves a damaged document behind.
    PZReplaceFile file(path);
    FILE* stream = file.Open();
    if (!stream)
        return false;
    Print(stream, 0);
    return file.Commit();
}

PZXmlElement* PZXmlDocument::CreateRootElement(const char* name, int id, const PZString& xmlNamespace)
{
    PZXmlElement* root = new (std::nothrow) PZXmlElement(name);
    if (!root)
        return nullptr;
    LinkEndChild(root);
    if (!xmlNamespace.IsBlank())
        root->SetAttributeString("xmlns", xmlNamespace);
    if (id >= 0)
        root->SetAttributeInt("ID", id);
    return root;
}

PZXmlElement* PZXmlDocument::GetRootElement(const PZString& name) const
{
    const TiXmlElement* root = TiXmlNode::FirstChildElement();
    if (!root)
        return nullptr;
    if (!name.IsBlank() && std::strcmp(root->Value(), ~name) != 0)
        return nullptr;
    return static_cast<PZXmlElement*>(const_cast<TiXmlElement*>(root));
}
