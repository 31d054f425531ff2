// The oriented box on the screen. A free function of the GL layer, because it draws through the
// drawing seam, while the box itself is a core value type that knows nothing of GL. Runs on the
// thread of the current OpenGL context.
#pragma once

class PZOrientedBox;

// Solid faces with normals, or the outline as two loops and four edges; no colour is set.
void PZDrawOrientedBox(const PZOrientedBox& box, bool solid);
