#include "API/drawing/PZODrawContextPartTexture.h"

#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOContextObjects.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZORenderContextWin.h"

#include <GL/gl.h>

bool PZApplyPartTexture(PZDrawContext& context, const PZPartTextureAttributes& attributes, int textureIndex)
{
    if (!attributes.enableTextureMapping || !attributes.image || textureIndex < 0)
        return false;
    PZFrameSetDisplayLists* record = context.GetCurrentFrameSetDisplayLists();
    if (!record || !record->m_partTextures.IsValidIndex(textureIndex))
        return false;
    PZDrawSeam* seam = PZGetDrawSeam();
    const unsigned int name = record->m_partTextures.GetName(textureIndex);
    if (context.NeedsTextureBinding(name, false))
    {
        seam->BindTexture(GL_TEXTURE_2D, name);
        context.RememberTextureBinding(name, false);
    }
    context.EnableTexturing(true);
    context.EnableSphereMapping(attributes.environmentMapping);
    context.EnableTextureModulate(!attributes.decal);
    int wrap = GL_CLAMP;
    if (attributes.wrapMode == GL_REPEAT)
        wrap = GL_REPEAT;
    else if (attributes.wrapMode == GL_CLAMP_TO_EDGE && context.GetRenderContext() && context.GetRenderContext()->IsVersionAtLeast(1, 2))
        wrap = GL_CLAMP_TO_EDGE;
    seam->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    seam->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const int filter = attributes.filterNearest ? GL_NEAREST : GL_LINEAR;
    seam->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    seam->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return !attributes.environmentMapping;
}
