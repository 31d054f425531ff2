#include "API/core/PZOTemplateArray.h"

#include "API/core/PZOError.h"

bool PZOArraySetSizeError(const char* file, int line)
{
    return PZAllocError("PZOArray::SetSize()", file, line);
}
