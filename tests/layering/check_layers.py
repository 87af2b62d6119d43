#!/usr/bin/env python3
"""Fails when a source file includes something its building may not reach.

    check_layers.py SOURCE_DIR

The rules, one per area of the tree (the first area whose folder holds the file decides):
  effect/<folder>      the C++ standard library, the platform's thread pools (<windows.h>,
                       <dispatch/dispatch.h>), hostapi/, and effect folders of its own tier or below:
                       plugin | params shape render | optics frost | records | parallel memory | variant
  hostapi/             itself, and the host SDK's own headers by their bare names
  headless/raster/     hostapi/ and itself: the scan converter knows nothing of the host around it
  headless/            hostapi/ and headless/: never the renderer, and never the effect, which it
                       reaches only through the module's exported entry points, as a host does
  renderer/imagefiles/ hostapi/, headless/ and renderer/imagefiles/: never the command line above it
  renderer/            hostapi/, headless/ and renderer/: never the effect
  testkit/             the fixtures tests and benchmarks share: hostapi/, effect/, headless/, testkit/
  examples/            nothing of the tree
  tests/               anything of the tree but bench/
  bench/               anything of the tree but tests/
So nothing outside tests/ and bench/ includes a test, a benchmark or their shared fixtures. Outside
the effect, a header beside the including file may be named bare; the effect always names the folder.

Nor may a unit (a header with its source file of the same name) reach itself again through the
units it includes: such a circle means neither can be read, built or tested without the other.
"""
import pathlib
import re
import sys

sys.setrecursionlimit(100000)

EFFECT_TIERS = ["plugin", "params shape render", "optics frost", "records", "parallel memory", "variant"]
EFFECT_RANK = {folder: rank for rank, tier in enumerate(EFFECT_TIERS) for folder in tier.split()}
PLATFORM_HEADERS = {"windows.h", "dispatch/dispatch.h"}
EVERYTHING = ["hostapi/", "effect/", "headless/", "renderer/", "testkit/", "tests/", "bench/", "examples/"]

# (area, the quoted includes it may name by their leading folders)
AREAS = [
    ("hostapi/", ["hostapi/"]),
    ("headless/raster/", ["hostapi/", "headless/raster/"]),
    ("headless/", ["hostapi/", "headless/"]),
    ("renderer/imagefiles/", ["hostapi/", "headless/", "renderer/imagefiles/"]),
    ("renderer/", ["hostapi/", "headless/", "renderer/"]),
    ("testkit/", ["hostapi/", "effect/", "headless/", "testkit/"]),
    ("examples/", []),
    ("tests/", [p for p in EVERYTHING if p != "bench/"]),
    ("bench/", [p for p in EVERYTHING if p != "tests/"]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def effect_faults(folder, quoted, angled):
    rank = EFFECT_RANK.get(folder)
    if rank is None:
        yield f"effect/{folder}/ is not an effect folder the tiers know"
        return
    for name in quoted:
        if name.startswith("hostapi/"):
            continue
        parts = name.split("/")
        if parts[0] != "effect" or len(parts) < 3 or parts[1] not in EFFECT_RANK:
            yield f'includes "{name}": the effect reaches only hostapi/ and its own folders'
        elif EFFECT_RANK[parts[1]] < rank:
            yield f'includes "{name}": effect/{folder}/ reaches up into effect/{parts[1]}/'
    for name in angled:
        standard = re.fullmatch(r"[a-z_]+", name) is not None
        if not standard and name not in PLATFORM_HEADERS:
            yield f"includes <{name}>: the effect uses the standard library and the platform's thread pool only"


def area_faults(area, allowed, quoted, beside):
    for name in quoted:
        if "/" not in name:
            if area != "hostapi/" and name not in beside:
                yield f'includes "{name}", which is not beside it; the tree names the folder'
            continue
        if not any(name.startswith(prefix) for prefix in allowed):
            yield f'includes "{name}", which {area} may not reach'


def faults_of(relative, text, beside=frozenset()):
    quoted, angled = [], []
    for line in text.splitlines():
        match = INCLUDE.match(line)
        if match:
            (quoted if match.group(1) == '"' else angled).append(match.group(2))
    if relative.startswith("effect/"):
        yield from effect_faults(relative.split("/")[1], quoted, angled)
        return
    for area, allowed in AREAS:
        if relative.startswith(area):
            yield from area_faults(area, allowed, quoted, beside)
            return
    if quoted:
        yield "is C++ source outside every building the rules know"


def include_graph(root, files):
    """Unit (path without suffix) -> the units its header and source name in quoted includes."""
    graph = {}
    for path in files:
        unit = path.relative_to(root).with_suffix("").as_posix()
        names = graph.setdefault(unit, set())
        for line in path.read_text(errors="replace").splitlines():
            match = INCLUDE.match(line)
            if match and match.group(1) == '"':
                name = match.group(2)
                if "/" not in name:
                    name = (path.parent.relative_to(root) / name).as_posix()
                target = name.rsplit(".", 1)[0]
                if target != unit:
                    names.add(target)
    return graph


def include_circles(graph):
    """The groups of units that reach each other (Tarjan's strongly connected components)."""
    index, low, stack, on_stack, circles = {}, {}, [], set(), []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for target in sorted(graph.get(unit, ())):
            if target not in graph:
                continue
            if target not in index:
                visit(target)
                low[unit] = min(low[unit], low[target])
            elif target in on_stack:
                low[unit] = min(low[unit], index[target])
        if low[unit] == index[unit]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == unit:
                    break
            if len(group) > 1:
                circles.append(sorted(group))

    for unit in sorted(graph):
        if unit not in index:
            visit(unit)
    return circles


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_layers.py SOURCE_DIR")
    root = pathlib.Path(sys.argv[1])
    files = sorted(p for suffix in ("*.h", "*.cpp") for p in root.rglob(suffix)
                   if not any(part.startswith("build") or part.startswith(".") for part in p.relative_to(root).parts))
    faults = 0
    for path in files:
        relative = path.relative_to(root).as_posix()
        beside = {p.name for p in path.parent.iterdir()}
        for fault in faults_of(relative, path.read_text(errors="replace"), beside):
            print(f"{relative}: {fault}")
            faults += 1
    for circle in include_circles(include_graph(root, files)):
        print("these include each other: " + ", ".join(circle))
        faults += 1
    if faults:
        sys.exit(f"layering: {faults} fault(s) against the rules")
    print(f"layering: {len(files)} files include only what their building may reach")


if __name__ == "__main__":
    main()
