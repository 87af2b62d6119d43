"""The macOS binary is built from the code the Linux vellora_macpaths module is tested with: the same
sources under the same definitions (the macOS code paths, VELLORA_WINDOWS_PATHS=0, on the dispatch
back end). Nothing here can run the binary, so that sameness is what carries the Linux tests over.

Every function and variable a source file defines for other files (strong external definitions:
no inline functions or template instances, which each compiler emits as it likes) is named the
same by GCC and clang. So the effect library each slice is linked from must define exactly the names
the Linux module's library defines, except where the platform differs on purpose:

  - the Linux library carries the stand-in for libdispatch (dispatch_apply_f and the pool behind it),
    which the slices take from the system;
  - only the x86-64 builds have the AVX2 copies of the hot loops (names holding "Wide").

The universal binary must also hold nothing of the other code paths (vellora::winpaths) and import
the system's dispatch_apply_f (checked by check_mac_binary.py).

    check_mac_code_paths.py LINUX_LIBRARY BINARY SLICE_LIBRARY...   (slices named .../<arch>/...)
"""
import re
import shutil
import subprocess
import sys

LINUX_ONLY = re.compile(r"dispatch_apply_f|velloraPool|ThreadPool|thread_pool")
X86_64_ONLY = re.compile(r"Wide")


class Fault(Exception):
    pass


def llvm_tool(name):
    for candidate in (name, name + "-14"):
        path = shutil.which(candidate)
        if path:
            return path
    raise Fault("no %s" % name)


def strong_definitions(library, macho):
    """Mangled names of the library's strong external definitions in the effect's namespace."""
    out = subprocess.run([llvm_tool("llvm-nm"), "--extern-only", "--defined-only", "--no-weak",
                          "--just-symbol-name", library], check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        if not line or line.endswith(":"):
            continue
        name = line[1:] if macho and line.startswith("_") else line
        if "7vellora" in name:
            names.add(name)
    return names


def demangled(names):
    out = subprocess.run([llvm_tool("llvm-cxxfilt")], input="\n".join(sorted(names)), check=True,
                         capture_output=True, text=True).stdout
    return out.splitlines()


def slice_arch(path):
    for arch in ("arm64", "x86_64"):
        if "/%s/" % arch in path or "_%s." % arch in path or "_%s" % arch in path.rsplit("/", 1)[-1]:
            return arch
    raise Fault("%s names no slice" % path)


def check_slice(linux, slice_library):
    arch = slice_arch(slice_library)
    mac = strong_definitions(slice_library, True)
    expected = {n for n in linux if not LINUX_ONLY.search(" ".join(demangled([n])))}
    if arch != "x86_64":
        expected = {n for n in expected if not X86_64_ONLY.search(" ".join(demangled([n])))}
    missing, extra = expected - mac, mac - expected
    if missing or extra:
        raise Fault("%s: the slice's effect differs from the Linux module's: missing %s, extra %s"
                    % (arch, demangled(missing), demangled(extra)))
    return arch, len(mac)


def check_binary_paths(binary):
    out = subprocess.run([llvm_tool("llvm-nm"), "--arch=all", "--just-symbol-name", binary],
                         check=True, capture_output=True, text=True).stdout
    other = [line for line in out.splitlines() if "8winpaths" in line]
    ours = [line for line in out.splitlines() if "8macpaths" in line]
    if other or not ours:
        raise Fault("the binary holds %d symbols of the Windows code paths and %d of the macOS ones"
                    % (len(other), len(ours)))
    return len(ours)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    linux = strong_definitions(argv[0], False)
    if not linux:
        raise Fault("%s defines nothing of the effect" % argv[0])
    for slice_library in argv[2:]:
        arch, count = check_slice(linux, slice_library)
        print("%s: the same %d definitions as the Linux module's library" % (arch, count))
    print("binary: %d symbols of the macOS code paths, none of the Windows ones" % check_binary_paths(argv[1]))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Fault as fault:
        print("mac_code_paths: %s" % fault, file=sys.stderr)
        sys.exit(1)
