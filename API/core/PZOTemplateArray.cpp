#include "core/PZOTemplateArray.h"

#include "core/PZOError.h"

bool PZOArraySetSizeError(const char* file, int line)
{
    return PZAllocError("PZOArray::SetSize()", file, line);
}
