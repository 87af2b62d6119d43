"""The release packages in dist/, as a user unpacks them:

    Vellora-VERSION-windows-x64.zip  one folder holding Vellora.aex, INSTALL.txt and LICENSE.txt
    Vellora-VERSION-macos/           Vellora.plugin, INSTALL.txt and LICENSE.txt

The module inside the zip and the bundle are checked as the host's loader sees them (check_aex,
check_mac_bundle); each install text must name its platform's shared plug-in folder.

    check_dist.py DIST VERSION
"""
import os
import sys
import zipfile

import pefile

import check_aex
import check_mac_bundle
import property_list_facts
import resource_file_facts

SHARED_PLUGIN_FOLDERS = {
    "windows": "C:\\Program Files\\Adobe\\Common\\Plug-ins\\7.0\\MediaCore\\",
    "macos": "/Library/Application Support/Adobe/Common/Plug-ins/7.0/MediaCore/",
}


class Fault(Exception):
    pass


def check_texts(where, install, licence):
    for platform, folder in SHARED_PLUGIN_FOLDERS.items():
        if platform in where and folder not in install.decode("utf-8"):
            raise Fault("%s: INSTALL.txt does not name %s" % (where, folder))
    if b"Permission is hereby granted" not in licence:
        raise Fault("%s: LICENSE.txt is not the licence" % where)


def check_windows(dist, version):
    folder = "Vellora-%s-windows-x64" % version
    with zipfile.ZipFile(os.path.join(dist, folder + ".zip")) as z:
        names = sorted(z.namelist())
        expected = sorted(folder + "/" + n for n in ("INSTALL.txt", "LICENSE.txt", "Vellora.aex"))
        if names != expected:
            raise Fault("the zip holds %s; expected %s" % (names, expected))
        check_texts(folder, z.read(folder + "/INSTALL.txt"), z.read(folder + "/LICENSE.txt"))
        pe = pefile.PE(data=z.read(folder + "/Vellora.aex"))
    check_aex.check_header(pe)
    check_aex.check_exports(pe)
    check_aex.check_imports(pe)
    property_list_facts.check(check_aex.pipl_bytes(pe), "little", ["8664"])


def check_macos(dist, version):
    folder = os.path.join(dist, "Vellora-%s-macos" % version)
    entries = sorted(os.listdir(folder))
    if entries != ["INSTALL.txt", "LICENSE.txt", "Vellora.plugin"]:
        raise Fault("%s holds %s" % (folder, entries))
    with open(os.path.join(folder, "INSTALL.txt"), "rb") as f, \
            open(os.path.join(folder, "LICENSE.txt"), "rb") as g:
        check_texts(folder, f.read(), g.read())
    bundle = os.path.join(folder, "Vellora.plugin")
    with_binary = os.path.exists(os.path.join(bundle, check_mac_bundle.BINARY))
    check_mac_bundle.check_layout(bundle, with_binary)
    check_mac_bundle.check_info(bundle)
    check_mac_bundle.check_pkginfo(bundle)
    check_mac_bundle.check_resources(bundle)
    return with_binary


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    dist, version = argv
    check_windows(dist, version)
    with_binary = check_macos(dist, version)
    print("dist: the Windows zip and the macOS bundle (%s) check out"
          % ("with its binary" if with_binary else "everything but its binary"))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except (Fault, check_aex.Fault, check_mac_bundle.Fault, property_list_facts.Fault,
            resource_file_facts.Fault) as fault:
        print("dist: %s" % fault, file=sys.stderr)
        sys.exit(1)
