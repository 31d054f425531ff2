// Drawing straight in window pixels over what the current framebuffer shows (rubber bands, XOR
// lines): every OpenGL attribute and both matrices are saved, the projection covers width x
// height pixels with the origin at the lower left, and depth test, lighting, texturing,
// blending, fog, scissor and the first clip plane are off. The end restores all of it, so a
// draw context's state cache stays true across the pair. Cost: two attribute-stack entries.
#pragma once

void PZBeginPixelOverlay(int width, int height);
void PZEndPixelOverlay();
