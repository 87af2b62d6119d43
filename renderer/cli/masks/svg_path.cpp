/*
 * Parses path data in one pass, with no token list between text and outline. The Scanner owns the
 * position in the text, and the OutlineBuilder pulls command letters and numbers from it as each
 * segment needs them. Each segment is reduced to a cubic: it sets the out-handle of the last
 * vertex and appends a new one. The builder also tracks the current point, the start and the last
 * control point, which relative commands, Z and the smooth curves depend on.
 */
#include "renderer/cli/masks/svg_path.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "renderer/cli/usage_error.h"
#include "renderer/cli/masks/mask_shapes.h"
#include "renderer/cli/strict_number.h"

namespace vellora_render {

namespace {

struct Point {
    double x, y;
};

Point operator+(Point a, Point b) { return Point{a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return Point{a.x - b.x, a.y - b.y}; }
// Two thirds of an offset, multiplied before dividing so that thirds of whole numbers stay exact
// where they can.
Point twoThirds(Point d) { return Point{2.0 * d.x / 3.0, 2.0 * d.y / 3.0}; }

// Reads the path data: command letters and numbers separated by blanks or one comma.
class Scanner {
public:
    explicit Scanner(const std::string &data) : data_(data) {}

    void skipSeparators() {
        skipBlanks();
        if (pos_ < data_.size() && data_[pos_] == ',') {
            ++pos_;
            skipBlanks();
        }
    }
    bool atEnd() {
        skipSeparators();
        return pos_ >= data_.size();
    }
    // Looks at the first character only; number() decides whether a whole number follows. The cast
    // is needed because isdigit is undefined for a negative char.
    bool atNumber() {
        skipSeparators();
        if (pos_ >= data_.size()) return false;
        const char c = data_[pos_];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    }
    char command() {
        skipSeparators();
        // build() calls this only after atEnd() has said no, so there is a character to read.
        const char c = data_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) fail("expected a command letter");
        ++pos_;
        return c;
    }
    // Takes the longest run shaped like a number and leaves its value to parseFiniteDouble. No
    // separator is needed where a new number is evident: "10-5" is cut into 10 and -5, "1.5.5"
    // into 1.5 and .5.
    double number() {
        if (!atNumber()) fail("expected a number");
        const std::size_t start = pos_;
        if (data_[pos_] == '+' || data_[pos_] == '-') ++pos_;
        digits();
        if (pos_ < data_.size() && data_[pos_] == '.') {
            ++pos_;
            digits();
        }
        if (pos_ < data_.size() && (data_[pos_] == 'e' || data_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < data_.size() && (data_[pos_] == '+' || data_[pos_] == '-')) ++pos_;
            digits();
        }
        double value = 0.0;
        if (!parseFiniteDouble(data_.substr(start, pos_ - start), &value)) {
            // Back to the first character, so that the message points at the start of the number
            // and not past its end.
            pos_ = start;
            fail("bad number");
        }
        return value;
    }
    Point point() {
        const double x = number();
        const double y = number();
        return Point{x, y};
    }
    [[noreturn]] void fail(const std::string &what) const {
        throw UsageError("svg path data: " + what + " at character " + std::to_string(pos_ + 1));
    }

private:
    void skipBlanks() {
        while (pos_ < data_.size() && std::isspace(static_cast<unsigned char>(data_[pos_]))) ++pos_;
    }
    void digits() {
        while (pos_ < data_.size() && std::isdigit(static_cast<unsigned char>(data_[pos_]))) ++pos_;
    }

    // A reference, not a copy: the string must outlive the scanner, as it does within
    // parseSvgPath.
    const std::string &data_;
    std::size_t pos_ = 0;
};

// Builds the outline segment by segment, remembering what S and T reflect.
class OutlineBuilder {
public:
    explicit OutlineBuilder(Scanner &scanner) : in_(scanner) {}

    headless::MaskOutline build() {
        if (in_.atEnd()) in_.fail("no path");
        // No command yet, so neither S nor T can take it for a curve to reflect.
        char previous = 0;
        while (!in_.atEnd()) {
            if (closed_) in_.fail("only one subpath is supported: nothing may follow Z");
            const char cmd = in_.command();
            segment(cmd, previous);
            previous = cmd;
            // A command's letter may be left out when it repeats (after M, the repeats are lines).
            while (in_.atNumber()) {
                // "M 0 0 10 0 10 10" is one move and two lines; repeating M itself would be
                // refused as a second subpath.
                const char repeat = (cmd == 'M') ? 'L' : (cmd == 'm') ? 'l' : cmd;
                if (repeat == 'Z' || repeat == 'z') in_.fail("Z takes no numbers");
                segment(repeat, previous);
                previous = repeat;
            }
        }
        if (outline_.vertices.size() < 2) in_.fail("a mask needs at least two vertices");
        // Must be set before the merge, which joins the last vertex to the first only in a closed
        // outline.
        outline_.open = !closed_;
        mergeCoincidentVertices(outline_);
        return outline_;
    }

private:
    void segment(char cmd, char previous) {
        const bool relative = std::islower(static_cast<unsigned char>(cmd)) != 0;
        // From (10, 20), h 5 leads to (15, 20) and H 5 to (5, 20). A leading m counts from the
        // origin, because current_ starts there.
        const Point base = relative ? current_ : Point{0.0, 0.0};
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        if (upper != 'M' && !started_) in_.fail("path data must start with M");
        switch (upper) {
        case 'M':
            if (started_) in_.fail("only one subpath is supported: a second M");
            moveTo(base + in_.point());
            break;
        case 'L':
            lineTo(base + in_.point());
            break;
        case 'H':
            lineTo(Point{in_.number() + base.x, current_.y});
            break;
        case 'V':
            lineTo(Point{current_.x, in_.number() + base.y});
            break;
        case 'C': {
            // Each read advances the scanner, so the control points are read in statements of
            // their own; the order in which call arguments are evaluated is not fixed.
            const Point c1 = base + in_.point(), c2 = base + in_.point();
            curveTo(c1, c2, base + in_.point());
            break;
        }
        case 'S': {
            // The letter has to be checked because lastControl_ is also set by Q and T, whose
            // control point S must not reflect. After a C with second control (20, 0) and end (30,
            // 10), the first control here is (40, 20).
            const bool follows = previous == 'C' || previous == 'c' || previous == 'S' || previous == 's';
            const Point c1 = follows ? current_ + (current_ - lastControl_) : current_;
            const Point c2 = base + in_.point();
            curveTo(c1, c2, base + in_.point());
            break;
        }
        case 'Q': {
            const Point q = base + in_.point();
            quadTo(q, base + in_.point());
            break;
        }
        case 'T': {
            const bool follows = previous == 'Q' || previous == 'q' || previous == 'T' || previous == 't';
            // The reflected point becomes lastControl_ in turn, so a chain of T commands keeps
            // swinging: after Q 10 20 20 0 the next control is (30, -20), and the one after that
            // is reflected from it.
            quadTo(follows ? current_ + (current_ - lastControl_) : current_, base + in_.point());
            break;
        }
        case 'Z':
            // Adds a vertex on top of the start, which the merge in build() folds into the first
            // one: "M 0 0 L 10 0 L 0 10 Z" ends with three vertices.
            lineTo(start_);
            closed_ = true;
            break;
        case 'A':
            in_.fail("arcs (A, a) are not supported; draw them with C curves");
            break;
        default:
            in_.fail(std::string("unknown command '") + cmd + "'");
        }
    }

    // Finite numbers can still add up (or double) beyond the range of doubles; such an outline has
    // no place on any layer.
    void requireFinite(std::initializer_list<Point> points) const {
        for (const Point &p : points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) in_.fail("the outline reaches beyond the range of numbers");
    }

    void moveTo(Point p) {
        requireFinite({p});
        started_ = true;
        start_ = current_ = lastControl_ = p;
        outline_.vertices.push_back(headless::cornerVertex(p.x, p.y));
    }
    // The segment from the current point to p: the current vertex leaves along outHandle and p is
    // reached along inHandle (both offsets from their own vertex). control is what S or T reflect.
    void segmentTo(Point outHandle, Point inHandle, Point p, Point control) {
        // Checked before anything is written, and on the handles too, since a difference of two
        // finite points can overflow.
        requireFinite({outHandle, inHandle, p, control});
        // The reference is valid only until the push_back below, which may move the vertices, so
        // the out-handle is written first. moveTo has put a vertex here, as segment() lets no
        // other command come before M.
        PF_PathVertex &from = outline_.vertices.back();
        from.tan_out_x = outHandle.x;
        from.tan_out_y = outHandle.y;
        // The out-handle stays zero until a following segment sets it.
        outline_.vertices.push_back(headless::smoothVertex(p.x, p.y, inHandle.x, inHandle.y, 0.0, 0.0));
        lastControl_ = control;
        current_ = p;
    }
    void lineTo(Point p) { segmentTo(Point{0.0, 0.0}, Point{0.0, 0.0}, p, p); }
    void curveTo(Point c1, Point c2, Point p) { segmentTo(c1 - current_, c2 - p, p, c2); }
    // From (0, 0) with q = (30, 0) and p = (30, 30), the out-handle is (20, 0) and the in-handle
    // (0, -20).
    void quadTo(Point q, Point p) { segmentTo(twoThirds(q - current_), twoThirds(q - p), p, q); }

    Scanner &in_;
    headless::MaskOutline outline_;
    Point start_{0.0, 0.0}, current_{0.0, 0.0}, lastControl_{0.0, 0.0};
    bool started_ = false;
    bool closed_ = false;
};

}  // namespace

headless::MaskOutline parseSvgPath(const std::string &data) {
    Scanner scanner(data);
    return OutlineBuilder(scanner).build();
}

}  // namespace vellora_render
