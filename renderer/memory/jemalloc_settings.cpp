// The renderer's memory comes from jemalloc (linked into the program on Linux, so the effect module
// and the image libraries it loads allocate through it too), read with these settings when the
// program starts.
//
// A frame touches some 36 bytes a pixel of memory the process has not used before (its worlds, the
// effect's mask field, frost backdrop and falloff buffer): over 300 MB for a UHD frame. The kernel
// hands each fresh page out zeroed, and on virtual machines that first touch is among the dearest
// things a frame does: a fault per 4 KiB page, each page filled with zeros. glibc returns any block
// over 32 MiB to the kernel when it is freed and maps it afresh on the next request, so with it every
// frame of a sequence paid that again. Here:
//   thp:always           huge pages (2 MiB, madvise on every extent): one fault for 512 small ones;
//   narenas:1            one arena, so a buffer freed on one thread serves an allocation on another
//                        (the renderer's threads hand frames and files to each other);
//   oversize_threshold:0 big blocks stay in that arena rather than one that returns them at once;
//   dirty_decay_ms:-1, muzzy_decay_ms:-1
//                        pages freed stay with the process for the next frame's buffers: a
//                        sequence then costs no more memory than its busiest moment, and every
//                        frame after the first touches none it has not touched before.
// bench/renderer_keeps_up.sh measures the difference (docs/speed.md).
//
// MALLOC_CONF in the environment is read after this and wins, as jemalloc documents.
extern "C" {
// NOLINTNEXTLINE: jemalloc looks for exactly this name.
const char *malloc_conf = "thp:always,narenas:1,oversize_threshold:0,dirty_decay_ms:-1,muzzy_decay_ms:-1";
}
