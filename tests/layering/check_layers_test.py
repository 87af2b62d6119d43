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


def main():
    checker = sys.argv[1]
    wrong = []
    for path, line, should_pass in CASES:
        with tempfile.TemporaryDirectory() as root:
            target = pathlib.Path(root, path)
            target.parent.mkdir(parents=True)
            target.write_text(f"// a file of the tree\n{line}\n#include <vector>\n")
            # A header beside the file, as the tree has them.
            (target.parent / "box_blur.h").write_text("#pragma once\n")
            result = subprocess.run([sys.executable, checker, root], capture_output=True, text=True)
            passed = result.returncode == 0
            if passed != should_pass:
                wrong.append(f"{path} with {line}: the check {'passed' if passed else 'failed'}\n{result.stdout}")
    for w in wrong:
        print(w)
    if wrong:
        sys.exit(f"{len(wrong)} of {len(CASES)} cases judged wrongly")
    print(f"all {len(CASES)} cases judged rightly")


if __name__ == "__main__":
    main()
