// A part attribute record's material as GL sees it: the record keeps plain colours, the GL
// material is made, applied and read back here, above the GL layer and the data model.
#pragma once

class PZDrawContext;
class PZMaterial;
struct PZPartMaterialAttributes;

// The default look of a part of that colour index: ambient and diffuse the default colour,
// specular 0.4 grey, emission black, every alpha 127/255 (half), shininess 10.
void PZGetDefaultMaterial(int colorIndex, PZMaterial& material);
// Makes a three-float colour the current drawing colour.
void PZSetCurrentColor(const float* rgb);

// Every colour, both shininess values, the two-sided switch and both alphas (the diffuse alpha
// x 255, truncated) into the record; reports the part colour.
void PZSetPartMaterial(PZPartMaterialAttributes& attributes, const PZMaterial& material);
// The record's front side (and its back side when two-sided) as a material.
void PZMakePartMaterial(const PZPartMaterialAttributes& attributes, PZMaterial& material);
// The record's material as the current material.
void PZApplyPartMaterial(const PZPartMaterialAttributes& attributes, PZDrawContext* context);
