#!/usr/bin/env python3
"""The layering check against small trees, each holding one include: the wrong ones must fail it and
the right ones pass it, so a check that passes main is known to be able to fail.

    check_layers_test.py CHECKER
"""
import pathlib
import subprocess
import sys
import tempfile

# (file, include line, should the check pass)
CASES = [
    ("effect/plugin/entry.cpp", '#include "effect/render/render_driver.h"', True),
    ("effect/shape/mask_field_build.cpp", '#include "effect/records/mask_field.h"', True),
    ("effect/shape/coverage_scan.cpp", '#include "hostapi/effect_api.h"', True),
    ("effect/parallel/thread_pool.cpp", "#include <windows.h>", True),
    ("effect/optics/lens_normal.cpp", '#include "effect/render/glass_geometry.h"', False),  # up a tier
    ("effect/variant/code_paths.h", '#include "effect/parallel/parallel_for.h"', False),
    ("effect/render/render_driver.cpp", '#include "headless/world.h"', False),
    ("effect/render/render_driver.cpp", '#include "renderer/cli/cli_options.h"', False),
    ("effect/frost/box_blur.cpp", '#include "testkit/render_test_scene.h"', False),
    ("effect/frost/box_blur.cpp", "#include <png.h>", False),
    ("effect/frost/box_blur.cpp", '#include "box_blur.h"', False),  # bare name, even beside it
    ("effect/tools/thing.cpp", "#include <vector>", False),  # a folder the tiers do not know
    ("hostapi/host.h", '#include "AE_Effect.h"', True),
    ("hostapi/host.h", '#include "effect/records/glass_info.h"', False),
    ("headless/raster/scan_conversion.cpp", '#include "headless/raster/row_bands.h"', True),
    ("headless/raster/scan_conversion.cpp", '#include "headless/host.h"', False),
    ("headless/host.cpp", '#include "headless/raster/scan_conversion.h"', True),
    ("headless/host.cpp", '#include "renderer/imagefiles/image_file.h"', False),
    ("headless/host.cpp", '#include "effect/plugin/commands.h"', False),
    ("headless/world.cpp", '#include "tests/host/host_modules.h"', False),
    ("renderer/cli/main.cpp", '#include "headless/host.h"', True),
    ("renderer/cli/main.cpp", '#include "effect/params/control_table.h"', False),
    ("renderer/imagefiles/png/png_encode.cpp", '#include "renderer/cli/cli_options.h"', False),
    ("renderer/imagefiles/linux/image_file_read.cpp", '#include "renderer/imagefiles/png/png_decode.h"', True),
    ("renderer/cli/main.cpp", '#include "bench/bench_pane.h"', False),
    ("testkit/render_test_scene.h", '#include "effect/render/glass_row_context.h"', True),
    ("testkit/render_test_scene.h", '#include "tests/unit/glass_kernel_reference.h"', False),
    ("examples/demo_image/make_demo_image.cpp", '#include "headless/world.h"', False),
    ("tests/unit/box_blur_test.cpp", '#include "testkit/reference_box_blur.h"', True),
    ("tests/unit/box_blur_test.cpp", '#include "bench/bench_pane.h"', False),
    ("bench/box_blur.cpp", '#include "testkit/reference_box_blur.h"', True),
    ("bench/box_blur.cpp", '#include "tests/unit/glass_kernel_reference.h"', False),
    ("tests/host/scan_test.cpp", '#include "missing_beside.h"', False),
]

# Trees of several files, each allowed by the rules above, that do or do not include in a circle:
# (name, {file: includes}, should the check pass)
CIRCLE_CASES = [
    ("a chain", {"effect/render/a.h": ["effect/render/b.h"], "effect/render/b.h": ["effect/render/c.h"],
                 "effect/render/c.h": []}, True),
    ("a header and a source of two units", {"effect/render/glass_geometry.h": ["effect/render/shape_sine_memo.h"],
                                            "effect/render/shape_sine_memo.h": [],
                                            "effect/render/shape_sine_memo.cpp": ["effect/render/glass_geometry.h"]},
     False),
    ("three headers", {"headless/a.h": ["headless/b.h"], "headless/b.h": ["headless/c.h"],
                       "headless/c.h": ["headless/a.h"]}, False),
    ("a bare name beside", {"tests/host/a.h": ["b.h"], "tests/host/b.h": ["a.h"]}, False),
]


def check(checker, files):
    """Runs the checker over a tree of the given files; its result and what it printed."""
    with tempfile.TemporaryDirectory() as root:
        for path, lines in files.items():
            target = pathlib.Path(root, path)
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text("// a file of the tree\n" + "".join(line + "\n" for line in lines))
        result = subprocess.run([sys.executable, checker, root], capture_output=True, text=True)
        return result.returncode == 0, result.stdout


def main():
    checker = sys.argv[1]
    wrong = []
    for path, line, should_pass in CASES:
        # A header beside the file, as the tree has them.
        beside = str(pathlib.PurePosixPath(path).parent / "box_blur.h")
        passed, said = check(checker, {path: [line, "#include <vector>"], beside: ["#pragma once"]})
        if passed != should_pass:
            wrong.append(f"{path} with {line}: the check {'passed' if passed else 'failed'}\n{said}")
    for name, includes, should_pass in CIRCLE_CASES:
        files = {path: [f'#include "{target}"' for target in targets] for path, targets in includes.items()}
        passed, said = check(checker, files)
        if passed != should_pass:
            wrong.append(f"{name}: the check {'passed' if passed else 'failed'}\n{said}")
    for w in wrong:
        print(w)
    total = len(CASES) + len(CIRCLE_CASES)
    if wrong:
        sys.exit(f"{len(wrong)} of {total} cases judged wrongly")
    print(f"all {total} cases judged rightly")


if __name__ == "__main__":
    main()
