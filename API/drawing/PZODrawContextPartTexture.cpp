// The draw context binding a part's texture by its attribute record. Defined here, beside the
// part attribute records, because the GL layer knows nothing of them.
#include "render/PZODrawContext.h"

#include "data/PZOFrameSetPartAttributes.h"
#include "render/PZOContextObjects.h"
#include "render/PZODrawSeam.h"
#include "render/PZORenderContextWin.h"

#include <GL/gl.h>

bool PZDrawContext::ApplyPartTexture(const PZPartTextureAttributes& attributes, int textureIndex)
{
    if (!attributes.enableTextureMapping || !attributes.image || textureIndex < 0)
        return false;
    PZFrameSetDisplayLists* record = GetCurrentFrameSetDisplayLists();
    if (!record || !record->m_partTextures.IsValidIndex(textureIndex))
        return false;
    PZDrawSeam* seam = PZGetDrawSeam();
    const unsigned int name = record->m_partTextures.GetName(textureIndex);
    if (NeedsTextureBinding(name, false))
    {
        seam->BindTexture(GL_TEXTURE_2D, name);
        RememberTextureBinding(name, false);
    }
    EnableTexturing(true);
    EnableSphereMapping(attributes.environmentMapping);
    EnableTextureModulate(!attributes.decal);
    int wrap = GL_CLAMP;
    if (attributes.wrapMode == GL_REPEAT)
        wrap = GL_REPEAT;
    else if (attributes.wrapMode == GL_CLAMP_TO_EDGE && m_renderContext && m_renderContext->IsVersionAtLeast(1, 2))
        wrap = GL_CLAMP_TO_EDGE;
    seam->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    seam->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const int filter = attributes.filterNearest ? GL_NEAREST : GL_LINEAR;
    seam->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    seam->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return !attributes.environmentMapping;
}
