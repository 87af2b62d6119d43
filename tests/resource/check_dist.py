"""The release packages in dist/, as a user unpacks them:

    Vellora-VERSION-windows-x64.zip  one folder holding Vellora.aex, INSTALL.txt and LICENSE.txt
    Vellora-VERSION-macos.zip        one folder holding Vellora.plugin, INSTALL.txt and LICENSE.txt

The module inside the zip and the bundle are checked as the host's loader sees them (check_aex,
check_mac_bundle, and the bundle's binary with check_mac_binary against the libSystem stub
LIBSYSTEM_TBD); each install text must name its platform's shared plug-in folder.

    check_dist.py DIST VERSION LIBSYSTEM_TBD
"""
import os
import stat
import sys
import tempfile
import zipfile

import pefile

import check_aex
import check_mac_binary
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


def check_macos(dist, version, libsystem):
    folder = "Vellora-%s-macos" % version
    bundle_files = sorted(check_mac_bundle.FILES | {check_mac_bundle.BINARY})
    expected = sorted([folder + "/INSTALL.txt", folder + "/LICENSE.txt"]
                      + [folder + "/Vellora.plugin/" + f for f in bundle_files])
    with zipfile.ZipFile(os.path.join(dist, folder + ".zip")) as z, tempfile.TemporaryDirectory() as unpacked:
        names = sorted(z.namelist())
        if names != expected:
            raise Fault("the macOS zip holds %s; expected %s" % (names, expected))
        binary = folder + "/Vellora.plugin/" + check_mac_bundle.BINARY
        if not (z.getinfo(binary).external_attr >> 16) & stat.S_IXUSR:
            raise Fault("the macOS zip does not mark %s executable" % binary)
        check_texts(folder, z.read(folder + "/INSTALL.txt"), z.read(folder + "/LICENSE.txt"))
        z.extractall(unpacked)
        bundle = os.path.join(unpacked, folder, "Vellora.plugin")
        check_mac_bundle.check_layout(bundle, True)
        check_mac_bundle.check_info(bundle)
        check_mac_bundle.check_pkginfo(bundle)
        check_mac_bundle.check_resources(bundle)
        return check_mac_binary.check(os.path.join(bundle, check_mac_bundle.BINARY), libsystem, [])


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    dist, version, libsystem = argv
    check_windows(dist, version)
    for line in check_macos(dist, version, libsystem):
        print("macOS binary " + line)
    print("dist: the Windows zip and the macOS zip check out")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except (Fault, check_aex.Fault, check_mac_binary.Fault, check_mac_bundle.Fault, property_list_facts.Fault,
            resource_file_facts.Fault) as fault:
        print("dist: %s" % fault, file=sys.stderr)
        sys.exit(1)
