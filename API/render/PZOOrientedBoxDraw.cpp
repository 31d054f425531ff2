// The oriented box drawn through the drawing seam, as edges or solid faces.
#include "API/render/PZOOrientedBoxDraw.h"

#include "API/core/PZOOrientedBox.h"

#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

void PZDrawOrientedBox(const PZOrientedBox& box, bool solid)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    PZVector corners[8];
    PZVector normals[6];
    int faces[6][4];
    box.GetCorners(corners, faces, normals);
    auto vertex = [seam, &corners](int i) { seam->Vertex3f(corners[i].x, corners[i].y, corners[i].z); };
    if (solid)
    {
        for (int f = 0; f < 6; ++f)
        {
            const PZVector n = normals[f].GetNormalized();
            seam->Begin(GL_POLYGON);
            seam->Normal3f(n.x, n.y, n.z);
            for (int k = 0; k < 4; ++k)
                vertex(faces[f][k]);
            seam->End();
        }
        return;
    }
    for (int loop = 0; loop < 2; ++loop)
    {
        seam->Begin(GL_LINE_LOOP);
        for (int i = 0; i < 4; ++i)
            vertex(4 * loop + i);
        seam->End();
    }
    seam->Begin(GL_LINES);
    for (int i = 0; i < 4; ++i)
    {
        vertex(i);
        vertex(i + 4);
    }
    seam->End();
}
