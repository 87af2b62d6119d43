"""The macOS binary is built from the code the Linux vellora_macpaths module is tested with: the same
sources under the same definitions (the macOS code paths, VELLORA_WINDOWS_PATHS=0, on the dispatch
back end). Nothing here can run the binary, so that sameness is what carries the Linux tests over.

Every function and variable a source file defines for other files (strong external definitions:
no inline functions, template instances or the statics inside them, which each compiler emits as it
likes) is named the same by GCC and clang, once the C++ library's own namespace (libc++'s std::__1,
libstdc++'s std::__cxx11) is read as std. So the effect library each slice is linked from must
define exactly the names the Linux module's library defines, save the one place where the platform
differs on purpose: the Linux library defines the stand-in for libdispatch's dispatch_apply_f, which
the slices take from the system.

The universal binary must also hold nothing of the other code paths (vellora::winpaths) and import
the system's dispatch_apply_f (checked by check_mac_binary.py).

    check_mac_code_paths.py LINUX_LIBRARY BINARY SLICE_LIBRARY...
"""
import re
import shutil
import subprocess
import sys

LINUX_ONLY = {"vellora::macpaths::dispatch_apply_f(unsigned long, void*, void*, "
              "void (*)(void*, unsigned long))"}
LIBRARY_NAMESPACE = re.compile(r"std::__(1|cxx11)::")
# Strong definitions: text, data, bss, read-only and other sections; not weak (W, V) nor GNU unique.
STRONG = set("TDBRS")


class Fault(Exception):
    pass


def llvm_tool(name):
    for candidate in (name, name + "-14"):
        path = shutil.which(candidate)
        if path:
            return path
    raise Fault("no %s" % name)


def strong_definitions(library):
    """Demangled names of the library's strong external definitions in the effect's namespace."""
    out = subprocess.run([llvm_tool("llvm-nm"), "--extern-only", "--defined-only", "--no-weak", "-C",
                          library], check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        fields = line.split(None, 2)
        if len(fields) == 3 and fields[1] in STRONG and fields[2].startswith("vellora::"):
            names.add(LIBRARY_NAMESPACE.sub("std::", fields[2]))
    return names


def check_slice(linux, slice_library):
    mac = strong_definitions(slice_library)
    missing, extra = (linux - LINUX_ONLY) - mac, mac - linux
    if missing or extra:
        raise Fault("%s: the slice's effect differs from the Linux module's: missing %s, extra %s"
                    % (slice_library, sorted(missing), sorted(extra)))
    return len(mac)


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
    linux = strong_definitions(argv[0])
    if not LINUX_ONLY <= linux:
        raise Fault("%s has no libdispatch stand-in: not the macOS code paths" % argv[0])
    for slice_library in argv[2:]:
        count = check_slice(linux, slice_library)
        print("%s: the same %d definitions as the Linux module's library" % (slice_library, count))
    print("binary: %d symbols of the macOS code paths, none of the Windows ones"
          % check_binary_paths(argv[1]))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Fault as fault:
        print("mac_code_paths: %s" % fault, file=sys.stderr)
        sys.exit(1)
