"""Vellora.plugin as the host's loader on macOS sees it: a bundle whose Info.plist and PkgInfo say
it is an effect (package type eFKT) for the host (signature FXTC), version 1.4.0, and whose
Contents/Resources/Vellora.rsrc holds the declaration property list as resource PiPL 16000 in the
macOS byte order, naming EffectMain for both processors (mi64 for x86-64, ma64 for arm64).

    check_mac_bundle.py BUNDLE [--with-binary]

Without --with-binary (a build off macOS) the bundle must hold everything but Contents/MacOS.
"""
import os
import plistlib
import re
import sys

import property_list_facts
import resource_file_facts

INFO = {
    "CFBundlePackageType": "eFKT",
    "CFBundleSignature": "FXTC",
    "CFBundleExecutable": "Vellora",
    "CFBundleName": "Vellora",
    "CFBundleShortVersionString": "1.4.0",
    "CFBundleVersion": "1.4.0",
    "CFBundleInfoDictionaryVersion": "6.0",
}
# Reverse-DNS: two or more dot-separated labels of letters, digits and hyphens.
BUNDLE_IDENTIFIER = re.compile(r"[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+")
PKGINFO = b"eFKTFXTC"
PIPL_ID = 16000
MACOS_ENTRY_KEYS = ["mi64", "ma64"]
FILES = {"Contents/Info.plist", "Contents/PkgInfo", "Contents/Resources/Vellora.rsrc"}
BINARY = "Contents/MacOS/Vellora"


class Fault(Exception):
    pass


def read(bundle, relative):
    with open(os.path.join(bundle, relative), "rb") as f:
        return f.read()


def check_layout(bundle, with_binary):
    found = set()
    for root, _, files in os.walk(bundle):
        for name in files:
            found.add(os.path.relpath(os.path.join(root, name), bundle).replace(os.sep, "/"))
    expected = FILES | ({BINARY} if with_binary else set())
    if found != expected:
        raise Fault("holds %s; expected %s" % (sorted(found), sorted(expected)))


def check_info(bundle):
    info = plistlib.loads(read(bundle, "Contents/Info.plist"))
    for key, want in INFO.items():
        if info.get(key) != want:
            raise Fault("Info.plist %s is %r; expected %r" % (key, info.get(key), want))
    identifier = info.get("CFBundleIdentifier", "")
    if not isinstance(identifier, str) or not BUNDLE_IDENTIFIER.fullmatch(identifier):
        raise Fault("Info.plist CFBundleIdentifier %r is not a reverse-DNS name" % identifier)
    return identifier


def check_pkginfo(bundle):
    pkginfo = read(bundle, "Contents/PkgInfo")
    if pkginfo != PKGINFO:
        raise Fault("PkgInfo holds %r; expected %r" % (pkginfo, PKGINFO))


def check_resources(bundle):
    blob = read(bundle, "Contents/Resources/Vellora.rsrc")
    resources = resource_file_facts.parse(blob)
    if [(code, rid) for code, rid, _, _, _ in resources] != [("PiPL", PIPL_ID)]:
        raise Fault("Vellora.rsrc holds %s; expected PiPL %d alone"
                    % ([(c, i) for c, i, _, _, _ in resources], PIPL_ID))
    return property_list_facts.check(resources[0][4], "big", MACOS_ENTRY_KEYS)


def main(argv):
    if len(argv) not in (1, 2) or (len(argv) == 2 and argv[1] != "--with-binary"):
        print(__doc__, file=sys.stderr)
        return 2
    bundle = argv[0]
    check_layout(bundle, len(argv) == 2)
    identifier = check_info(bundle)
    check_pkginfo(bundle)
    values = check_resources(bundle)
    print("%s: %s, PiPL %d with %d properties, %s, version %d"
          % (bundle, identifier, PIPL_ID, len(values), values["eMNA"], values["eVER"]))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except (Fault, resource_file_facts.Fault, property_list_facts.Fault) as fault:
        print("%s: %s" % (sys.argv[1], fault), file=sys.stderr)
        sys.exit(1)
