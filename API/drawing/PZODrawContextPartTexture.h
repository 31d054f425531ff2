// Binding a part's texture by its attribute record. It lives above the GL layer because the draw
// context knows nothing of the data model's part attribute records.
#pragma once

class PZDrawContext;
struct PZPartTextureAttributes;

// Binds part texture textureIndex of the context's current record as the part's attributes ask;
// false when the part does not texture, has no image or the index is negative.
bool PZApplyPartTexture(PZDrawContext& context, const PZPartTextureAttributes& attributes, int textureIndex);
