// The user-interface translation: the requested language when the program has it (English needs
// none), else the first .qm file beside the program, else the system locale's language. The
// translations live in the resources as ":/qm/LV_<code>"; none need ship.
#pragma once

#include "API/core/PZOString.h"

class LVApplication;
class QTranslator;

// Loads into the translator, installs it and stores the chosen code as the application's
// language; false when the interface stays in English.
bool loadTranslator(LVApplication* application, QTranslator* translator, const PZString& language);
