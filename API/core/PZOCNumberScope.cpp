#include "core/PZOCNumberScope.h"

namespace {

locale_t CLocale()
{
    // Made once and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

PZCNumberScope::PZCNumberScope()
    : m_previous(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr))
{
}

PZCNumberScope::~PZCNumberScope()
{
    if (m_previous)
        uselocale(m_previous);
}
