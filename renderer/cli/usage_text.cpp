/*
 * Builds the command-line help as strings, in a short form and a full one that begins with the
 * short one, so that the forms of the command are written once. Nothing is printed here and no
 * state is kept. The wording is fixed text, not drawn from the code that reads the options, so a
 * changed option name, range, default or exit status has to be changed here as well.
 */
#include "renderer/cli/usage_text.h"

namespace vellora_render {

// The result ends in a newline, and usageText relies on that: the "\n" it adds next then makes an
// empty line.
std::string shortUsage() {
    // The later forms are indented by seven spaces, the width of "usage: ", so that the program
    // name lines up in each.
    return "usage: vellora-render [options] INPUT OUTPUT\n"
           "       vellora-render [--module PATH] (--about | --controls | --help)\n"
           "       vellora-render --version\n";
}

// defaultModule goes in as given, unchecked and unwrapped: "fx.so" makes the --module entry end in
// "(default: fx.so)", and an empty string would leave "(default: )".
std::string usageText(const std::string &defaultModule) {
    // The compiler joins adjacent literals before any + is applied, so the text has to be split
    // with + only around defaultModule. Descriptions start after 22 characters; a longer option
    // pushes its description along or onto the next line. An escaped quote takes two characters in
    // the source but prints as one, which matters when lining up text. The %04d is literal, so the
    // result must be written out as a string, never used as a printf format.
    return shortUsage() +
           "\n"
           "Loads the Vellora effect module into the headless host and renders INPUT through it, talking to the\n"
           "module through its entry point as the compositing host does. OUTPUT is written with alpha.\n"
           "INPUT with a frame number (in.%04d.png, in.####.exr) is footage: output frame F is made from input\n"
           "frame F, and without --frames the frames are those found on disk; a missing frame is an error.\n"
           "INPUT - reads one PNG from the standard input; OUTPUT - writes PNG to the standard output, the\n"
           "frames of a sequence one after another (for ffmpeg -f image2pipe -i -).\n"
           "\n"
           "  --mask SPEC         a layer mask (repeatable; the first is mask 1, the next mask 2, ...):\n"
           "                        rect:X,Y,W,H  rect:X,Y,W,H,R (corners of radius R)  ellipse:CX,CY,RX,RY\n"
           "                        svg:PATHDATA (M L H V C S Q T Z, one subpath, no arcs)\n"
           "                        file:MASK.json (vertices with handles, optional keyframes; see README)\n"
           "  --set NAME=VALUE    a control by its name (repeatable), e.g. \"Refraction=60\",\n"
           "                      \"Glass Color=217,217,217\" or \"#D9D9D9\", \"Glass Shape Path=2\" (0: no mask)\n"
           "  --depth 8|16        bits per channel of the render (default: 16 when INPUT has more than 8)\n"
           "  --quality high|draft  the host's render quality (default high)\n"
           "  --controls-file FILE  controls of a shot from a JSON file, each a value or keyframes over time,\n"
           "                      and optionally its masks; --set and --mask win over the file (see README)\n"
           "  --frames LIST       the frames to render: A-B, A-BxS (every S-th), N, or a comma list of these\n"
           "                      (1-100x2,150); OUTPUT then holds one frame number: out_%04d.png or out_####.png\n"
           "  --fps RATE          frames per second, whole, decimal or a ratio (24, 23.976, 30000/1001): frame F\n"
           "                      is at time F / RATE exactly (default 24)\n"
           "  --jobs N            render N frames at once (default 1); fewer, said on stderr, when that\n"
           "                      many would not fit in the memory available\n"
           "  --skip-existing     leave frames whose OUTPUT file exists and decodes (to resume a sequence)\n"
           "  --write-matte FILE  write the matte the host scan-converted for the first frame: one channel of\n"
           "                      alpha, 0..255 in an 8-bit file, 0..65535 in a 16-bit one\n"
           "  --png-compression fast|small\n"
           "                      PNG files written quickly (default), or some 10 to 15% smaller at about\n"
           "                      ten times the cost; the pixels are the same\n"
           "  --resolution full|half|third|quarter|N\n"
           "                      render as the host previews: INPUT reduced to 1/N of its size (sizes round\n"
           "                      up) by a box filter, masks drawn on that grid; OUTPUT is the reduced frame\n"
           "  --pixel-aspect R    the width of INPUT's pixels over their height (2, 2/1, 0.9, 9/10; default 1)\n"
           "  -q, --quiet         no progress on stderr (errors and warnings still)\n"
           "  --module PATH       the effect module to load (default: " + defaultModule + ")\n"
           "  --about             print the effect's About text\n"
           "  --controls          print the controls the effect declares: index, name, type, range, default\n"
           "  --version           print the renderer's version\n"
           "  -h, --help          print this help\n"
           "\n"
           "Exit status: 0 on success; 1 when the module cannot be loaded, the effect returns an error, or a\n"
           "file cannot be read or written; 2 for a usage error (options, mask specs, control settings).\n"
           "\n"
           "Progress goes to stderr: on a terminal a counter with the time left; otherwise, for a log, one line\n"
           "per finished frame of a sequence. A single frame says how long it took when that was over a second.\n";
}

}  // namespace vellora_render
