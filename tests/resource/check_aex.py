"""Vellora.aex as the host's loader sees it: a 64-bit DLL that exports exactly the three entry
points under their plain names, imports nothing but the system's DLLs, and holds the declaration
property list as resource type PiPL, id 16000.

    check_aex.py MODULE
"""
import sys

import pefile

import property_list_facts

EXPORTS = {"EffectMain", "PluginDataEntryFunction2", "PluginDataEntryFunction"}
# The system's own DLLs. Anything else (the GCC, C++ or threading runtime, zlib...) would have to
# be installed beside the module, and the host's plug-in folder has nothing beside it.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll"}
PIPL_ID = 16000


class Fault(Exception):
    pass


def check_header(pe):
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]:
        raise Fault("not an x86-64 image")
    if not pe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_DLL"]:
        raise Fault("not a DLL")


def check_exports(pe):
    symbols = pe.DIRECTORY_ENTRY_EXPORT.symbols if hasattr(pe, "DIRECTORY_ENTRY_EXPORT") else []
    names = [s.name.decode() if s.name else "#%d" % s.ordinal for s in symbols]
    if sorted(names) != sorted(EXPORTS):
        raise Fault("exports %s; expected exactly %s" % (sorted(names), sorted(EXPORTS)))
    return names


def check_imports(pe):
    dlls = [entry.dll.decode() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]
    if hasattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT"):
        raise Fault("delay-loaded imports")
    foreign = [d for d in dlls if d.lower() not in SYSTEM_DLLS]
    if foreign or "kernel32.dll" not in [d.lower() for d in dlls]:
        raise Fault("imports %s; only %s may be imported" % (dlls, sorted(SYSTEM_DLLS)))
    return dlls


def pipl_bytes(pe):
    """The one resource of type PiPL. Resource names are matched without regard to case, and the
    resource compiler stores named types in capitals."""
    types = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    found = [t for t in (types.entries if types else []) if t.name and str(t.name).upper() == "PIPL"]
    if len(found) != 1:
        raise Fault("no resource type PiPL")
    ids = [(r.id, r.directory.entries) for r in found[0].directory.entries]
    if [i for i, _ in ids] != [PIPL_ID] or len(ids[0][1]) != 1:
        raise Fault("PiPL resources %s; expected one, id %d" % ([i for i, _ in ids], PIPL_ID))
    data = ids[0][1][0].data.struct
    return pe.get_data(data.OffsetToData, data.Size)


def main(argv):
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    pe = pefile.PE(argv[0])
    check_header(pe)
    exports = check_exports(pe)
    imports = check_imports(pe)
    values = property_list_facts.check(pipl_bytes(pe), "little", ["8664"])
    print("exports: " + ", ".join(exports))
    print("imports: " + ", ".join(imports))
    print("PiPL 16000: %d properties, %s, version %d" % (len(values), values["eMNA"], values["eVER"]))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except (Fault, property_list_facts.Fault) as fault:
        print("%s: %s" % (sys.argv[1], fault), file=sys.stderr)
        sys.exit(1)
