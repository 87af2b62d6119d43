// Draws the demo's picture: a fine grid, coloured bands, circles and text, the kind of detail that
// shows how glass bends, splits and frosts what lies behind it.
//
//   make_demo_image OUTPUT.png [WIDTH HEIGHT]
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Both gradient points have x = 0, so the colour depends on y alone and the width is not needed.
// The paint is opaque and covers the whole surface, so it has to come before the other layers.
void background(cairo_t *cr, int width, int height) {
    cairo_pattern_t *sky = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.10, 0.16, 0.32);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.92, 0.55, 0.30);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // The context keeps its own reference to the pattern, so this gives up only the one from the
    // create call.
    cairo_pattern_destroy(sky);
    (void)width;
}

// Each stripe is a parallelogram whose top edge sits half the image height to the right of its
// bottom edge. At 640 by 400 a step is 64 pixels and a stripe 28.8 wide; the first starts at x =
// -200 on the bottom edge and 0 on the top one, the last at 632 and 832.
void bands(cairo_t *cr, int width, int height) {
    const double colours[][3] = {{0.90, 0.20, 0.25}, {0.98, 0.75, 0.15}, {0.20, 0.70, 0.35},
                                 {0.15, 0.55, 0.90}, {0.55, 0.30, 0.85}};
    const double band = width / 10.0;
    for (int i = 0; i < 14; ++i) {
        const double *c = colours[i % 5];
        cairo_set_source_rgba(cr, c[0], c[1], c[2], 0.85);
        const double x = i * band - height * 0.5;
        cairo_move_to(cr, x, height);
        cairo_line_to(cr, x + height * 0.5, 0);
        cairo_line_to(cr, x + height * 0.5 + band * 0.45, 0);
        cairo_line_to(cr, x + band * 0.45, height);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// The half-pixel offset centres a line of width 1 on a pixel column or row; on whole coordinates
// it would smear over two at half strength. All lines go into one path with a single stroke, so
// the crossings are blended once and look no brighter than the rest.
void grid(cairo_t *cr, int width, int height) {
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    for (int x = 0; x <= width; x += 16) {
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, height);
    }
    for (int y = 0; y <= height; y += 16) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, width, y + 0.5);
    }
    cairo_stroke(cr);
}

// Centres run from 0.08 to 0.92 of the width, while the radii are 14 to 23 pixels at any image
// size. The height repeats every three circles and the radius every four.
void circles(cairo_t *cr, int width, int height) {
    for (int i = 0; i < 9; ++i) {
        const double x = width * (0.08 + 0.105 * i), y = height * (0.78 - 0.05 * (i % 3));
        cairo_arc(cr, x, y, 14 + 3 * (i % 4), 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.1 * i, 0.9 - 0.08 * i, 0.5 + 0.05 * (i % 3));
        // Keeps the path so that the outline below follows the same circle. That stroke then
        // clears it; otherwise the next arc would be joined to this circle by a line.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
    }
}

void text(cairo_t *cr, int width, int height) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, height * 0.2);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "VELLORA", &extents);
    // Ink starts x_bearing to the right of the drawing origin, so subtracting it centres the
    // visible letters. With a width of 640, ink 400 wide and a bearing of 5, x is 115 and the ink
    // spans 120 to 520.
    const double x = (width - extents.width) / 2 - extents.x_bearing, y = height * 0.45;
    // The shadow goes down first, so the white letters drawn at the unshifted position cover most
    // of it.
    cairo_move_to(cr, x + 4, y + 4);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_show_text(cr, "VELLORA");
    cairo_move_to(cr, x, y);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, "VELLORA");
    cairo_set_font_size(cr, height * 0.045);
    cairo_move_to(cr, width * 0.06, height * 0.94);
    cairo_show_text(cr, "glass over a layer: refraction, dispersion, frost, light");
}

}  // namespace

// Exits with 2 for unusable arguments, 1 when the picture cannot be written and 0 on success.
int main(int argc, char **argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: make_demo_image OUTPUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    const int width = argc == 4 ? std::atoi(argv[2]) : 640;
    const int height = argc == 4 ? std::atoi(argv[3]) : 400;
    // atoi gives 0 for text that is not a number, so this check rejects that as well.
    if (width < 16 || height < 16 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "make_demo_image: the size must be 16 to 8192 pixels a side\n");
        return 2;
    }
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t *cr = cairo_create(surface);
    // Each layer paints over the ones before it, so the order of these calls decides what stays
    // visible.
    background(cr, width, height);
    bands(cr, width, height);
    grid(cr, width, height);
    circles(cr, width, height);
    text(cr, width, height);
    cairo_destroy(cr);
    // A surface that could not be created reports its error here too, so creation needs no check
    // of its own.
    const cairo_status_t status = cairo_surface_write_to_png(surface, argv[1]);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "make_demo_image: cannot write %s: %s\n", argv[1], cairo_status_to_string(status));
        return 1;
    }
    return 0;
}
