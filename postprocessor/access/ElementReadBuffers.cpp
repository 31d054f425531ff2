#include "postprocessor/access/ElementReadBuffers.h"

#include "postprocessor/access/ElementResultPoints.h"

#include <algorithm>
#include <iterator>

void PZYarroPointRecord::Clear()
{
    std::fill(std::begin(words), std::end(words), 0);
    std::fill(std::begin(integrationPoints), std::end(integrationPoints), -1);
    std::fill(std::begin(pointNumbers), std::end(pointNumbers), -1);
    rotationCount = 0;
    pointCount = 0;
}

bool PZYarroPointRecord::Read(int element, int type, int alternative, int points)
{
    Clear();
    // The routine writes three parameters for each of up to `points` transformations.
    if (points < 1 || points > kCapacity)
    {
        words[kStatus] = -1;
        return false;
    }
    words[kPoints] = points;
    int status = 0;
    GETRPD(&element, &type, &alternative, &points, &words[kCoordinateRef], &words[kHalfTurnAxis], &words[kLayers],
           &words[kNoi], &words[kNoj], &words[kNok], &words[kIntegrationCount], &words[kTransformations],
           integrationPoints, pointNumbers, &rotations[0][0], &status);
    words[kStatus] = status;
    const int64_t grid = int64_t(words[kNoi]) * words[kNoj] * words[kNok];
    const bool fits = status == 0 && words[kNoi] >= 1 && words[kNoj] >= 1 && words[kNok] >= 1 && grid <= kCapacity &&
                      words[kIntegrationCount] >= 0 && words[kIntegrationCount] <= kCapacity &&
                      words[kTransformations] >= 0 && words[kTransformations] <= points;
    if (!fits)
    {
        Clear();
        words[kStatus] = status != 0 ? status : -1;
        return false;
    }
    pointCount = int32_t(grid);
    rotationCount = words[kTransformations];
    return true;
}

bool PZYarroCoordinateRecord::Read(int coordinateRef, int type, int dimension, int nodes, int noi, int noj, int nok,
                                   int points)
{
    Clear();
    // Grid lines fill alpha, beta and gamma of their direction; the matrix is corner nodes
    // squared, and the routine knows no more than 27 corners.
    if (noi < 1 || noj < 1 || nok < 1 || noi > kCapacity || noj > kCapacity || nok > kCapacity ||
        int64_t(noi) * noj * nok > kCapacity || points < 1 || points > kCapacity)
        return false;
    float alpha[kCapacity] = {}, beta[kCapacity] = {}, gamma[kCapacity] = {};
    int status = 0;
    GETTEX(&coordinateRef, &type, &dimension, &nodes, &noi, &noj, &nok, &points, &surfaceFlag, alpha, beta, gamma,
           pairReals, pairInts, &pairCount, &cornerCount, &surfaces, matrix, &status);
    if (status != 0 || pairCount < 0 || pairCount > kCapacity || cornerCount < 0 || cornerCount > 27 ||
        cornerCount * cornerCount > kMatrixValues || surfaces < 1)
    {
        Clear();
        return false;
    }
    for (int n = 0; n < kCapacity; ++n)
    {
        grid[n][0] = n < noi ? alpha[n] : 0.0f;
        grid[n][1] = n < noj ? beta[n] : 0.0f;
        grid[n][2] = n < nok ? gamma[n] : 0.0f;
    }
    reference = coordinateRef;
    return true;
}
