#include "API/core/PZOCNumberScope.h"

locale_t PZCLocale()
{
    // Made once and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

PZCNumberScope::PZCNumberScope()
    : m_previous(PZCLocale() ? uselocale(PZCLocale()) : static_cast<locale_t>(nullptr))
{
}

PZCNumberScope::~PZCNumberScope()
{
    if (m_previous)
        uselocale(m_previous);
}
