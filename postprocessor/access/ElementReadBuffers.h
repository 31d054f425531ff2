// The two read buffers of an element read from an interface results file: the point record (an
// element's result-point description, "RDPOINTS") and the coordinate record (the point grid's
// coordinates and its extrapolation to the corner nodes, "RDIELCOR"). One pair serves the reads
// of one element after the other; nothing else uses them.
//
// The record's sizes come from the file: every count is checked against the buffer before a
// routine may write that far, and again on what the routine reports, so a damaged record fails
// the read and never writes or reads past a buffer.
// Memory: about 1.6 kB and 4.5 kB.
#pragma once

#include <cstdint>

// An element's result-point description.
struct PZYarroPointRecord
{
    static constexpr int kCapacity = 100;   // points, integration points and transformations

    // The header words, in this order: coordinate-record reference, half-turn axis of the last
    // transformation, plies, grid points along i, j and k, integration points, transformations,
    // result points asked for, and the status of the last read.
    enum Word { kCoordinateRef, kHalfTurnAxis, kLayers, kNoi, kNoj, kNok, kIntegrationCount, kTransformations,
                kPoints, kStatus, kWords };
    int32_t words[kWords] = {};
    int32_t integrationPoints[kCapacity];   // -1 until read
    int32_t rotationCount = 0;
    float rotations[kCapacity][3] = {};     // Rodrigues parameters, one triple a transformation
    int32_t pointCount = 0;
    int32_t pointNumbers[kCapacity];        // grid order (i fastest); -1 until read, 0 for none

    PZYarroPointRecord() { Clear(); }
    // Counts and header words to 0, the integer lists to -1.
    void Clear();
    // Reads the description of element (1-based) of type with `points` result points. False,
    // with the record cleared, for a point count outside 1..kCapacity, a read that fails, or a
    // description whose counts do not fit the buffer (grid, integration points, transformations).
    bool Read(int element, int type, int alternative, int points);

    int Word(enum Word w) const { return words[w]; }
    int GridSize() const { return words[kNoi] * words[kNoj] * words[kNok]; }
};

// The coordinates of a point grid and the matrix that extrapolates from its corner points to
// the element's corner nodes.
struct PZYarroCoordinateRecord
{
    static constexpr int kCapacity = 100;       // grid lines per direction, pairs
    static constexpr int kMatrixValues = 729;   // 27 corner nodes x 27 corner points

    int32_t reference = -1;                     // the coordinate record read; -1 none
    int32_t surfaceFlag = 0;
    int32_t surfaces = 0;                       // surfaces through the thickness
    float grid[kCapacity][3] = {};              // alpha, beta, gamma of grid line n
    int32_t pairInts[kCapacity] = {};
    float pairReals[kCapacity] = {};            // 32 bits each, beside the pair's integer
    float matrix[kMatrixValues] = {};           // corner nodes x corner points, column by column
    int32_t pairCount = 0;
    int32_t cornerCount = 0;

    // Reads the record `reference` for an element of type (dimension, corner-count nodes) with
    // the grid noi x noj x nok of `points` points. False, with the record back at its start, for
    // a grid that does not fit, a read that fails, or counts the buffers cannot hold.
    bool Read(int coordinateRef, int type, int dimension, int nodes, int noi, int noj, int nok, int points);
    void Clear() { *this = PZYarroCoordinateRecord(); }
};
