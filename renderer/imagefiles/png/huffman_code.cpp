#include "renderer/imagefiles/png/huffman_code.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace vellora_render {

namespace {

// Huffman's own lengths, unbounded: the seen symbols merged two by two, least counted first (two
// queues, leaves sorted, inner nodes made in order), each leaf as deep as its chain of parents.
void huffmanDepths(const std::uint32_t *counts, const std::vector<std::size_t> &seen, unsigned char *lengths) {
    const std::size_t leaves = seen.size();
    std::vector<std::size_t> order(leaves);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return counts[seen[a]] < counts[seen[b]]; });
    std::vector<std::uint64_t> weight(2 * leaves - 1);
    std::vector<std::size_t> parent(2 * leaves - 1, 0);
    for (std::size_t i = 0; i < leaves; ++i) weight[i] = counts[seen[order[i]]];
    std::size_t nextLeaf = 0, nextInner = leaves;
    auto takeLightest = [&](std::size_t made) {
        const bool leaf = nextLeaf < leaves && (nextInner == made || weight[nextLeaf] <= weight[nextInner]);
        return leaf ? nextLeaf++ : nextInner++;
    };
    for (std::size_t made = leaves; made < 2 * leaves - 1; ++made) {
        const std::size_t a = takeLightest(made), b = takeLightest(made);
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = made;
    }
    std::vector<unsigned> depth(2 * leaves - 1, 0);
    for (std::size_t node = 2 * leaves - 2; node-- > 0;) depth[node] = depth[parent[node]] + 1;
    for (std::size_t i = 0; i < leaves; ++i) lengths[seen[order[i]]] = static_cast<unsigned char>(std::min(depth[i], 255u));
}

// Each code's share of the bit patterns, counted in patterns of maxLength bits.
std::uint64_t patterns(const unsigned char *lengths, const std::vector<std::size_t> &seen, unsigned maxLength) {
    std::uint64_t sum = 0;
    for (std::size_t s : seen) sum += std::uint64_t(1) << (maxLength - lengths[s]);
    return sum;
}

// Of the seen symbols that pass, the one the rule prefers (or n when none passes).
template <class Passes, class Better>
std::size_t pick(const std::vector<std::size_t> &seen, std::size_t n, Passes passes, Better better) {
    std::size_t best = n;
    for (std::size_t s : seen)
        if (passes(s) && (best == n || better(s, best))) best = s;
    return best;
}

}  // namespace

void fitCodeLengths(const std::uint32_t *counts, std::size_t n, unsigned maxLength, unsigned char *lengths) {
    std::vector<std::size_t> seen;
    for (std::size_t s = 0; s < n; ++s) {
        lengths[s] = 0;
        if (counts[s] != 0) seen.push_back(s);
    }
    if (seen.size() < 2 || maxLength == 0 || maxLength > 15 || seen.size() > (std::size_t(1) << maxLength))
        throw std::invalid_argument("no complete code of that length fits those symbols");
    huffmanDepths(counts, seen, lengths);
    for (std::size_t s : seen) lengths[s] = static_cast<unsigned char>(std::min<unsigned>(lengths[s], maxLength));

    // Cut to the limit, the code takes more patterns than there are: lengthen the deepest codes
    // still short of the limit, the rarest first, each giving back the fewest patterns.
    const std::uint64_t all = std::uint64_t(1) << maxLength;
    std::uint64_t used = patterns(lengths, seen, maxLength);
    while (used > all) {
        const std::size_t s = pick(
            seen, n, [&](std::size_t c) { return lengths[c] < maxLength; },
            [&](std::size_t a, std::size_t b) {
                return lengths[a] != lengths[b] ? lengths[a] > lengths[b] : counts[a] < counts[b];
            });
        used -= std::uint64_t(1) << (maxLength - lengths[s] - 1);
        ++lengths[s];
    }
    // Then fill what is left over by shortening codes: the deepest code's share always fits (every
    // share is a multiple of it), and among the codes that fit, the most used gains most.
    while (used < all) {
        const std::uint64_t spare = all - used;
        const std::size_t s = pick(
            seen, n, [&](std::size_t c) { return lengths[c] > 1 && (std::uint64_t(1) << (maxLength - lengths[c])) <= spare; },
            [&](std::size_t a, std::size_t b) { return counts[a] > counts[b]; });
        if (s == n) throw std::logic_error("a code left incomplete");
        used += std::uint64_t(1) << (maxLength - lengths[s]);
        --lengths[s];
    }
}

void canonicalCodes(const unsigned char *lengths, std::size_t n, std::uint16_t *codes) {
    unsigned perLength[16] = {}, next[16] = {};
    for (std::size_t s = 0; s < n; ++s) ++perLength[lengths[s]];
    perLength[0] = 0;
    for (unsigned len = 1, code = 0; len < 16; ++len) {
        code = (code + perLength[len - 1]) << 1;
        next[len] = code;
    }
    for (std::size_t s = 0; s < n; ++s) {
        const unsigned len = lengths[s];
        unsigned code = len == 0 ? 0 : next[len]++, reversed = 0;
        for (unsigned bit = 0; bit < len; ++bit, code >>= 1) reversed = (reversed << 1) | (code & 1);
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
}

}  // namespace vellora_render
