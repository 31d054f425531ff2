// The names of attributes and components as the open database gives them: the file's own for
// the generic attribute, the result-name table's for all others.
#include "postprocessor/database/YarroDatabaseParts.h"
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/access/YarroResultNames.h"

PZString YarroDatabaseParts::GetAttributeName(int attribute) const
{
    if (attribute == 15 && reader)
        if (PZString name = reader->GetAttributeName(attribute); !name.IsBlank())
            return name;
    return PZString(::GetAttributeName(attribute));
}

PZString YarroDatabaseParts::GetComponentName(int attribute, int component) const
{
    if (attribute == 15 && reader)
        if (PZString name = reader->GetComponentName(attribute, component); !name.IsBlank())
            return name;
    return PZString(::GetComponentName(component));
}
