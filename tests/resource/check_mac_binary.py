"""Contents/MacOS/Vellora as macOS's loader sees it, read from outside (nothing here can run it):

  - a universal file of exactly two slices, arm64 and x86_64 (plain arm64, not arm64e);
  - each slice a bundle (MH_BUNDLE, the file type of a loadable bundle's executable), for macOS
    (LC_BUILD_VERSION platform 1) from macOS 11.0 on;
  - linking /usr/lib/libSystem.B.dylib alone, with no LC_RPATH, and no path of the build machine, its
    user or its name anywhere in the file;
  - exporting exactly the three entry points (the export trie dyld resolves names with, and the
    symbol table's external definitions);
  - every undefined symbol one that macOS 11's libSystem exports for that processor, as the stub
    (.tbd) lists it, and dispatch_apply_f among them: the loop runs on the system's libdispatch;
  - signed ad-hoc: a code signature whose CodeDirectory hashes, with SHA-256, every page of the slice
    up to the signature, and every hash matches the page it covers.

The Mach-O headers and load commands are read with macholib (Debian's python3-macholib); the export
trie and the code signature, which it does not read, with the small readers below, written from the
formats' descriptions (<mach-o/loader.h>'s export trie, the code signing SuperBlob and CodeDirectory).

    check_mac_binary.py BINARY LIBSYSTEM_TBD [FORBIDDEN_PATH...]
"""
import getpass
import hashlib
import os
import re
import socket
import struct
import sys

import yaml
from macholib import mach_o
from macholib.MachO import MachO
from macholib.SymbolTable import SymbolTable

CPU_ARM64 = 0x0100000C
CPU_X86_64 = 0x01000007
SLICES = {CPU_ARM64: "arm64", CPU_X86_64: "x86_64"}
# The plain subtypes: arm64e (subtype 2) needs a pointer-authentication ABI the host may not have.
SUBTYPE_ALL = {CPU_ARM64: 0, CPU_X86_64: 3}
MH_BUNDLE = 8
PLATFORM_MACOS = 1
MINIMUM_MACOS = (11, 0)
LIBSYSTEM = "/usr/lib/libSystem.B.dylib"
EXPORTS = {"_EffectMain", "_PluginDataEntryFunction2", "_PluginDataEntryFunction"}
REQUIRED_IMPORTS = {"_dispatch_apply_f"}

CSMAGIC_EMBEDDED_SIGNATURE = 0xFADE0CC0
CSMAGIC_CODEDIRECTORY = 0xFADE0C02
CSSLOT_CODEDIRECTORY = 0
CS_ADHOC = 0x2
CS_HASHTYPE_SHA256 = 2


class Fault(Exception):
    pass


def load_commands(header):
    return [(lc.get_cmd_name(), cmd, data) for lc, cmd, data in header.commands]


def check_slices(macho):
    found = sorted((h.header.cputype, h.header.cpusubtype & 0xFFFFFF) for h in macho.headers)
    expected = sorted(SUBTYPE_ALL.items())
    if macho.fat is None or found != expected:
        raise Fault("slices %s; expected a universal file of %s" % (found, expected))


def check_header(header, arch):
    if header.header.filetype != MH_BUNDLE:
        raise Fault("%s: file type %d; expected MH_BUNDLE" % (arch, header.header.filetype))


def check_build_version(commands, arch):
    versions = [cmd for name, cmd, _ in commands if name == "LC_BUILD_VERSION"]
    if len(versions) != 1:
        raise Fault("%s: %d LC_BUILD_VERSION commands" % (arch, len(versions)))
    minos = (versions[0].minos >> 16, (versions[0].minos >> 8) & 0xFF)
    if versions[0].platform != PLATFORM_MACOS or minos != MINIMUM_MACOS:
        raise Fault("%s: platform %d, minimum %d.%d; expected macOS %d.%d"
                    % ((arch, versions[0].platform) + minos + MINIMUM_MACOS))
    if any(name == "LC_VERSION_MIN_MACOSX" for name, _, _ in commands):
        raise Fault("%s: an old LC_VERSION_MIN_MACOSX beside LC_BUILD_VERSION" % arch)
    return minos


def check_links(commands, arch):
    dylib_commands = ("LC_LOAD_DYLIB", "LC_LOAD_WEAK_DYLIB", "LC_REEXPORT_DYLIB", "LC_LAZY_LOAD_DYLIB",
                      "LC_LOAD_UPWARD_DYLIB", "LC_ID_DYLIB", "LC_LOAD_DYLINKER")
    linked = [(name, data.rstrip(b"\0").decode()) for name, _, data in commands if name in dylib_commands]
    if linked != [("LC_LOAD_DYLIB", LIBSYSTEM)]:
        raise Fault("%s: links %s; expected %s alone" % (arch, linked, LIBSYSTEM))
    if any(name == "LC_RPATH" for name, _, _ in commands):
        raise Fault("%s: has an LC_RPATH" % arch)
    return [path for _, path in linked]


def uleb128(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def export_trie_names(trie):
    """Every name the export trie holds: a node is its terminal size (ULEB128) and, when that is not
    0, the export's flags and address; then a count byte and, per child, the edge's text (zero
    terminated) and the child's offset from the trie's start (ULEB128)."""
    names, pending, seen = [], [(0, b"")], set()
    while pending:
        at, prefix = pending.pop()
        if at in seen or at >= len(trie):
            raise Fault("the export trie loops or points outside itself")
        seen.add(at)
        terminal, at = uleb128(trie, at)
        if terminal:
            names.append(prefix.decode())
        at += terminal
        children = trie[at]
        at += 1
        for _ in range(children):
            end = trie.index(b"\0", at)
            edge = trie[at:end]
            child, at = uleb128(trie, end + 1)
            pending.append((child, prefix + edge))
    return names


def check_exports(commands, symbols, slice_bytes, arch):
    info = [cmd for name, cmd, _ in commands if name in ("LC_DYLD_INFO", "LC_DYLD_INFO_ONLY")]
    tries = [cmd for name, cmd, _ in commands if name == "LC_DYLD_EXPORTS_TRIE"]
    if info:
        start, size = info[0].export_off, info[0].export_size
    elif tries:
        start, size = tries[0].dataoff, tries[0].datasize
    else:
        raise Fault("%s: no export trie" % arch)
    trie_names = sorted(export_trie_names(slice_bytes[start:start + size]))
    table_names = sorted(name.decode() for _, name in symbols.extdefsyms)
    if trie_names != sorted(EXPORTS) or table_names != sorted(EXPORTS):
        raise Fault("%s: exports %s (symbol table %s); expected exactly %s"
                    % (arch, trie_names, table_names, sorted(EXPORTS)))
    return trie_names


def tbd_symbols(path, arch):
    """The symbols every document of the stub exports or re-exports for <arch>-macos (libSystem
    re-exports the libraries whose documents follow its own)."""
    class Loader(yaml.SafeLoader):
        pass
    Loader.add_constructor("!tapi-tbd", lambda loader, node: loader.construct_mapping(node, deep=True))
    target = arch + "-macos"
    symbols = set()
    with open(path) as f:
        for document in yaml.load_all(f, Loader=Loader):
            for section in document.get("exports", []) + document.get("reexports", []):
                if target in section.get("targets", []):
                    for key in ("symbols", "weak-symbols", "thread-local-symbols"):
                        symbols.update(section.get(key, []))
                    symbols.update("_OBJC_CLASS_$_" + c for c in section.get("objc-classes", []))
    if not symbols:
        raise Fault("%s lists nothing for %s" % (path, target))
    return symbols


def check_imports(symbols, available, arch):
    undefined = {name.decode() for _, name in symbols.undefsyms}
    unknown = sorted(undefined - available)
    if unknown:
        raise Fault("%s: imports %s, which macOS 11's libSystem does not export" % (arch, unknown))
    missing = sorted(REQUIRED_IMPORTS - undefined)
    if missing:
        raise Fault("%s: does not import %s" % (arch, missing))
    return undefined


def code_directory(signature, arch):
    magic, length, count = struct.unpack_from(">III", signature, 0)
    if magic != CSMAGIC_EMBEDDED_SIGNATURE or length > len(signature):
        raise Fault("%s: the signature is no embedded-signature SuperBlob" % arch)
    for i in range(count):
        slot, offset = struct.unpack_from(">II", signature, 12 + 8 * i)
        if slot == CSSLOT_CODEDIRECTORY:
            return signature[offset:]
    raise Fault("%s: the signature has no CodeDirectory" % arch)


def check_signature(commands, slice_bytes, arch):
    """The CodeDirectory (big-endian): magic, length, version, flags, hashOffset, identOffset,
    nSpecialSlots, nCodeSlots, codeLimit, hashSize, hashType, platform, pageSize (log2)."""
    signing = [cmd for name, cmd, _ in commands if name == "LC_CODE_SIGNATURE"]
    if len(signing) != 1:
        raise Fault("%s: no code signature" % arch)
    start, size = signing[0].dataoff, signing[0].datasize
    if start + size > len(slice_bytes):
        raise Fault("%s: the signature runs past the slice" % arch)
    cd = code_directory(slice_bytes[start:start + size], arch)
    (magic, _, _, flags, hash_offset, ident_offset, _, code_slots, code_limit, hash_size, hash_type,
     _, page_log2) = struct.unpack_from(">IIIIIIIIIBBBB", cd, 0)
    if magic != CSMAGIC_CODEDIRECTORY:
        raise Fault("%s: no CodeDirectory magic" % arch)
    if not flags & CS_ADHOC:
        raise Fault("%s: the signature is not ad-hoc" % arch)
    if hash_type != CS_HASHTYPE_SHA256 or hash_size != 32:
        raise Fault("%s: hash type %d of %d bytes; expected SHA-256" % (arch, hash_type, hash_size))
    if code_limit != start:
        raise Fault("%s: the signature covers %d bytes; the code ends at %d" % (arch, code_limit, start))
    page = 1 << page_log2
    if code_slots != (code_limit + page - 1) // page:
        raise Fault("%s: %d page hashes for %d bytes in pages of %d" % (arch, code_slots, code_limit, page))
    for i in range(code_slots):
        stored = cd[hash_offset + 32 * i:hash_offset + 32 * (i + 1)]
        actual = hashlib.sha256(slice_bytes[i * page:min((i + 1) * page, code_limit)]).digest()
        if stored != actual:
            raise Fault("%s: page %d's hash does not match the page" % (arch, i))
    identifier = cd[ident_offset:cd.index(b"\0", ident_offset)].decode()
    return code_slots, page, identifier


def check_no_machine_paths(blob, forbidden):
    """No folder of the build (FORBIDDEN_PATH, the home folder, the usual roots of home and work
    folders) as text, and no user or machine name as a word of its own (a short name such as "vm"
    is found inside mangled names otherwise)."""
    for path in sorted(set(forbidden) | {os.path.expanduser("~")}):
        if path not in ("", "/") and path.encode() in blob:
            raise Fault("the file holds %r" % path)
    for root in (b"/home/", b"/root/", b"/tmp/", b"/work/", b"/Users/"):
        if root in blob:
            at = blob.index(root)
            raise Fault("the file holds a path %r" % blob[at:at + 60])
    for name in sorted({socket.gethostname(), getpass.getuser()}):
        word = re.compile(rb"(?<![A-Za-z0-9_.])" + re.escape(name.encode()) + rb"(?![A-Za-z0-9_])")
        found = word.search(blob)
        if name and found:
            raise Fault("the file holds the name %r: %r" % (name, blob[found.start() - 20:found.end() + 20]))


def check(path, tbd, forbidden):
    with open(path, "rb") as f:
        blob = f.read()
    macho = MachO(path)
    check_slices(macho)
    check_no_machine_paths(blob, forbidden)
    report = []
    for header in macho.headers:
        arch = SLICES[header.header.cputype]
        slice_bytes = blob[header.offset:header.offset + header.size]
        commands = load_commands(header)
        symbols = SymbolTable(macho, header)
        check_header(header, arch)
        minos = check_build_version(commands, arch)
        links = check_links(commands, arch)
        exports = check_exports(commands, symbols, slice_bytes, arch)
        imports = check_imports(symbols, tbd_symbols(tbd, arch), arch)
        pages, page, identifier = check_signature(commands, slice_bytes, arch)
        report.append("%s: %d bytes, MH_BUNDLE, macOS %d.%d, links %s, exports %s, %d imports, "
                      "ad-hoc signature '%s' over %d pages of %d bytes; load commands %s"
                      % (arch, header.size, minos[0], minos[1], ", ".join(links), ", ".join(exports),
                         len(imports), identifier, pages, page, " ".join(n for n, _, _ in commands)))
    return report


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    for line in check(argv[0], argv[1], argv[2:]):
        print(line)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Fault as fault:
        print("%s: %s" % (sys.argv[1], fault), file=sys.stderr)
        sys.exit(1)
