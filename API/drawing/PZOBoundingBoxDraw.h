// The bounding box on the screen: its projected pixel area, its edges (with coordinate rulers
// along them) and its faces. Free functions of the drawing layer, because they use the draw
// context and the ruler, while the box itself is a core value type that knows nothing of GL.
// Each runs on the thread of the current OpenGL context.
#pragma once

struct PZBoundingBox;
struct PZColorByte;
struct PZPlane;
class PZDrawContext;

// Pixels covered by the rectangle of the box's projected corners (corner order A); false without
// a context, when a corner lies behind the plane or nothing projects.
bool PZGetProjectedPixelArea(const PZBoundingBox& box, PZDrawContext* context, const PZPlane& plane, int& pixels);
// Solid faces with normals, or the twelve edges (red x, green y, blue z unless a colour is
// given), then coordinate rulers along every edge when asked (corner order B).
void PZDrawBoundingBox(const PZBoundingBox& box, PZDrawContext* context, bool solid, bool rulers,
                       const PZColorByte* color = nullptr);
// The six faces as plain quadrilaterals without normals or colour.
void PZDrawBoundingBoxFaces(const PZBoundingBox& box);
