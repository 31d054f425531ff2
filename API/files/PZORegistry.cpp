#include "API/files/PZORegistry.h"
#include "API/core/PZOCNumberScope.h"

#include "platform/settings/SettingsStore.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

namespace settings = hesko::settings;

bool ToRoot(PZRegistryRoot root, settings::Root& out)
{
    switch (root)
    {
    case PZ_HKEY_CURRENT_USER: out = settings::Root::CurrentUser; return true;
    case PZ_HKEY_CLASSES_ROOT: out = settings::Root::ClassesRoot; return true;
    default: return false;
    }
}

// A colour field as a decimal int: 0 when it is not a number or doesn't fit an int.
int ColorField(const char* text)
{
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || number < INT_MIN || number > INT_MAX) return 0;
    return int(number);
}

}  // namespace

PZRegistryStore::PZRegistryStore(PZRegistryRoot rootKey, const PZString& baseKey)
    : m_rootKey(rootKey), m_baseKey(baseKey)
{
}

PZRegistryStore::~PZRegistryStore() = default;

void PZRegistryStore::SetBaseKey(const PZString& baseKey) { m_baseKey = baseKey; }

PZString PZRegistryStore::FullKey(const PZString& subKey) const
{
    if (m_baseKey.IsBlank()) return subKey;
    if (subKey.IsEmpty()) return m_baseKey;
    return m_baseKey + "\\" + subKey;
}

void PZRegistryStore::BeginBatch()
{
    m_batching = true;
    m_pending.clear();
}

bool PZRegistryStore::CommitBatch()
{
    m_batching = false;
    std::vector<PendingValue> pending;
    pending.swap(m_pending);
    if (pending.empty()) return true;
    settings::Root root;
    if (!ToRoot(m_rootKey, root)) return false;
    return settings::Store::ForRoot(root).Update([&](settings::Document& document) {
        for (const PendingValue& value : pending)
            if (!document.SetValue(~value.key, ~value.name, settings::Value::String(~value.text))) return false;
        return true;
    });
}

bool PZRegistryStore::WriteValue(const PZString& subKey, const PZString& valueName, const PZString& text)
{
    const PZString key = FullKey(subKey);
    if (m_batching)
    {
        m_pending.push_back(PendingValue{key, valueName, text});
        return true;
    }
    settings::Root root;
    if (!ToRoot(m_rootKey, root)) return false;
    return settings::Store::ForRoot(root).Update([&](settings::Document& document) {
        return document.SetValue(~key, ~valueName, settings::Value::String(~text));
    });
}

bool PZRegistryStore::ReadValue(const PZString& subKey, const PZString& valueName, PZString& text) const
{
    settings::Root root;
    if (!ToRoot(m_rootKey, root)) return false;
    settings::Document document;
    if (!settings::Store::ForRoot(root).Load(document)) return false;
    const settings::Value* value = document.FindValue(~FullKey(subKey), ~valueName);
    if (!value || value->kind != settings::Kind::String) return false;
    text = value->text.c_str();
    return true;
}

bool PZRegistryStore::WriteString(const PZString& subKey, const PZString& valueName, const PZString& text)
{
    return WriteValue(subKey, valueName, text);
}

bool PZRegistryStore::WriteInt(const PZString& subKey, const PZString& valueName, int value)
{
    return WriteValue(subKey, valueName, PZString::FromFormat("%d", value));
}

bool PZRegistryStore::WriteFloat(const PZString& subKey, const PZString& valueName, float value)
{
    return WriteValue(subKey, valueName, PZString::FromFormat("%g", double(value)));
}

PZString PZRegistryStore::ReadString(const PZString& subKey, const PZString& valueName,
                                     const PZString& defaultText, bool* found) const
{
    PZString text;
    const bool ok = ReadValue(subKey, valueName, text);
    if (found) *found = ok;
    return ok ? text : defaultText;
}

int PZRegistryStore::ReadInt(const PZString& subKey, const PZString& valueName, int defaultValue,
                             bool* found) const
{
    if (found) *found = false;
    PZString text;
    if (!ReadValue(subKey, valueName, text)) return defaultValue;
    // strtol skips the same leading white space as " %d" and, unlike scanf, defines overflow.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(~text, &end, 10);
    if (end == ~text || errno == ERANGE || number < INT_MIN || number > INT_MAX) return defaultValue;
    if (found) *found = true;
    return int(number);
}

float PZRegistryStore::ReadFloat(const PZString& subKey, const PZString& valueName, float defaultValue,
                                 bool* found) const
{
    if (found) *found = false;
    PZString text;
    if (!ReadValue(subKey, valueName, text)) return defaultValue;
    char* end = nullptr;
    const float number = strtof_l(~text, &end, PZCLocale());
    if (end == ~text) return defaultValue;
    if (found) *found = true;
    return number;
}

bool PZRegistryStore::WriteColor(const PZString& subKey, const PZString& valueName, const PZColorByte& rgb)
{
    return WriteValue(subKey, valueName, PZString::FromFormat("%d, %d, %d", rgb.red, rgb.green, rgb.blue));
}

void PZRegistryStore::ReadColor(PZColorByte& rgb, const PZString& subKey, const PZString& valueName,
                                int defaultColor, bool* found) const
{
    PZString text;
    const bool read = ReadValue(subKey, valueName, text);
    text.Trim();
    if (!read || text.IsEmpty())
    {
        rgb = PZColorByte(PZubyte(defaultColor & 0xFF), PZubyte((defaultColor >> 8) & 0xFF),
                          PZubyte((defaultColor >> 16) & 0xFF));
        if (found) *found = false;
        return;
    }
    PZubyte* const components[3] = {&rgb.red, &rgb.green, &rgb.blue};
    const char* field = ~text;
    for (PZubyte* component : components)
    {
        *component = field ? PZubyte(ColorField(field) & 0xFF) : 0;
        if (field) field = std::strchr(field, ',');
        if (field) ++field;
    }
    if (found) *found = true;
}
