// The exact-area accumulation of one pixel row: for each column an area term and a running cover
// term. A straight piece of a span's boundary, of signed height h inside column c, adds h times (its
// mean x - c) to the area of c and takes h off the cover of c and of every column to its right; seen
// from the right of a span, its two boundaries cancel. Pieces may be added in any order, so a row can
// be built from whole boundary pieces (the crossing sweep) or from thin horizontal bands (sampling).
#pragma once

#include <cstddef>
#include <vector>

namespace headless {

class RowAccumulator {
public:
    // Columns left to right - 1.
    RowAccumulator(long left, long right);

    void clear();

    // A boundary piece running from xa at its top to xb at its bottom over a height h; sign -1 where
    // it opens a span (the covered side is to its right), +1 where it closes one.
    void addEdge(double xa, double xb, double h, double sign);

    // The coverage of each column, clamped to [0, 1], into row (right - left values).
    void coverage(double *row) const;

private:
    void addPiece(double xa, double xb, double h);

    long left_, right_;
    std::vector<double> area_;
    std::vector<double> cover_;
};

}  // namespace headless
