/*
 * Turns one row of image bytes into a filter type byte followed by each byte's difference from a
 * prediction. The fast choice makes one pass against the row above; the other runs the general
 * loop once per filter into the scratch buffer, scores each result and copies it to the output
 * whenever it beats the best so far. Nothing is kept between calls.
 */
#include "renderer/imagefiles/png_rows/row_filter.h"

#include <algorithm>
#include <cstdlib>

#include "renderer/imagefiles/png_rows/png_paeth.h"

namespace vellora_render {

namespace {

enum Filter : unsigned char { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

void applyFilter(Filter filter, const unsigned char *cur, const unsigned char *prior, std::size_t size,
                 std::size_t bpp, unsigned char *out) {
    for (std::size_t i = 0; i < size; ++i) {
        // Neighbours outside the row count as 0: with bpp 4, bytes 0 to 3 have no left.
        // Predictions use unfiltered bytes, so out must not overlap cur or prior.
        const int left = i >= bpp ? cur[i - bpp] : 0, up = prior[i], upLeft = i >= bpp ? prior[i - bpp] : 0;
        int predicted = 0;
        switch (filter) {
        case kNone: break;
        case kSub: predicted = left; break;
        case kUp: predicted = up; break;
        case kAverage: predicted = (left + up) / 2; break;
        case kPaeth: predicted = paethPredictor(left, up, upLeft); break;
        }
        // The difference wraps modulo 256: 3 - 5 is stored as 254, and adding 5 back gives 3
        // again.
        out[i] = static_cast<unsigned char>(cur[i] - predicted);
    }
}

unsigned long long signedSum(const unsigned char *bytes, std::size_t size) {
    unsigned long long sum = 0;
    // Read as signed, 254 is -2 and adds 2, so small steps up or down both score low.
    for (std::size_t i = 0; i < size; ++i) sum += static_cast<unsigned>(std::abs(static_cast<signed char>(bytes[i])));
    return sum;
}

// Apart from the general loop so that the compiler runs it on whole vectors.
void filterUp(const unsigned char *__restrict cur, const unsigned char *__restrict prior, std::size_t size,
              unsigned char *__restrict out) {
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<unsigned char>(cur[i] - prior[i]);
}

}  // namespace

void filterPngRow(RowFilterChoice choice, const unsigned char *cur, const unsigned char *prior, std::size_t size,
                  std::size_t pixelBytes, unsigned char *out, std::vector<unsigned char> &trial) {
    if (choice == RowFilterChoice::Fast) {
        out[0] = kUp;
        filterUp(cur, prior, size, out + 1);
        return;
    }
    trial.resize(size);
    unsigned long long best = ~0ULL;
    for (Filter f : {kNone, kSub, kUp, kAverage, kPaeth}) {
        applyFilter(f, cur, prior, size, pixelBytes, trial.data());
        const unsigned long long sum = signedSum(trial.data(), size);
        // A tie keeps the earlier filter, so a row of zeros under zeros stays with kNone.
        if (sum >= best) continue;
        best = sum;
        out[0] = f;
        std::copy(trial.begin(), trial.begin() + static_cast<std::ptrdiff_t>(size), out + 1);
    }
}

}  // namespace vellora_render
