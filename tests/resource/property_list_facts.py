"""The effect's declaration property list, checked against the host's published format.

Every expected value below is written out here from the format's description, not taken from the
program that writes the list, so that a wrong constant or a wrong encoding there shows up.

Run on its own, it checks a list written by the writer program:
    property_list_facts.py --writer PROGRAM little|big KEY...
"""
import os
import struct
import subprocess
import sys
import tempfile

EFFECT_ENTRY_POINT = "EffectMain"

# Version 1.4.0, stage release (3), build 1, packed as the host packs it:
# major << 19 | minor << 15 | fix << 11 | stage << 9 | build.
EFFECT_VERSION = 656897
assert EFFECT_VERSION == (1 << 19) | (4 << 15) | (0 << 11) | (3 << 9) | 1

PF_OUTFLAG_DEEP_COLOR_AWARE = 0x02000000
PF_OUTFLAG2_SUPPORTS_THREADED_RENDERING = 0x08000000


class Fault(Exception):
    pass


def expected_properties(entry_keys):
    """(key, kind of data, value) in the order the list must hold them."""
    return (
        [("kind", "code", "eFKT"),
         ("name", "pascal", "Vellora"),
         ("catg", "pascal", "Made by Dravik")]
        + [(key, "cstring", EFFECT_ENTRY_POINT) for key in entry_keys]
        + [("ePVR", "pair16", (2, 0)),
           ("eSVR", "pair16", (13, 29)),
           ("eVER", "u32", EFFECT_VERSION),
           ("eINF", "u16", 0),
           ("eGLO", "u32", PF_OUTFLAG_DEEP_COLOR_AWARE),
           ("eGL2", "u32", PF_OUTFLAG2_SUPPORTS_THREADED_RENDERING),
           ("eMNA", "pascal", "TAVREN Vellora Freeform V1"),
           ("aeFL", "u32", 0),
           ("eURL", "pascal", None)]  # a mailto: address of the maker's choosing
    )


# Pieces of the list as raw bytes, spelt out: little-endian numbers and codes read backwards on
# Windows, big-endian and read forwards on macOS; a 7-letter name is an 8-byte Pascal string.
RAW_PIECES = {
    "little": [
        bytes.fromhex("0100" "00000000"),
        b"MIB8" b"eman" + bytes.fromhex("00000000" "08000000") + b"\x07Vellora",
        b"MIB8" b"dnik" + bytes.fromhex("00000000" "04000000") + b"TKFe",
        b"MIB8" b"RVSe" + bytes.fromhex("00000000" "04000000" "0d00" "1d00"),
        b"MIB8" b"REVe" + bytes.fromhex("00000000" "04000000" "01060a00"),
        b"MIB8" b"FNIe" + bytes.fromhex("00000000" "04000000" "00000000"),
    ],
    "big": [
        bytes.fromhex("0001" "00000000"),
        b"8BIM" b"name" + bytes.fromhex("00000000" "00000008") + b"\x07Vellora",
        b"8BIM" b"kind" + bytes.fromhex("00000000" "00000004") + b"eFKT",
        b"8BIM" b"eSVR" + bytes.fromhex("00000000" "00000004" "000d" "001d"),
        b"8BIM" b"eVER" + bytes.fromhex("00000000" "00000004" "000a0601"),
        b"8BIM" b"eINF" + bytes.fromhex("00000000" "00000004" "00000000"),
    ],
}


def read_code(data, order):
    return (data[::-1] if order == "little" else data).decode("latin-1")


def decode(kind, data, order):
    e = "<" if order == "little" else ">"
    if kind == "code":
        return read_code(data[:4], order), 4
    if kind == "u32":
        return struct.unpack(e + "I", data[:4])[0], 4
    if kind == "u16":
        return struct.unpack(e + "H", data[:2])[0], 2
    if kind == "pair16":
        return struct.unpack(e + "HH", data[:4]), 4
    if kind == "pascal":
        n = data[0]
        if 1 + n > len(data):
            raise Fault("a Pascal string runs past its property")
        return data[1:1 + n].decode("latin-1"), 1 + n
    if kind == "cstring":
        end = data.find(b"\0")
        if end < 0:
            raise Fault("a C string without its zero")
        return data[:end].decode("latin-1"), end + 1
    raise AssertionError(kind)


def parse(blob, order):
    """The header's count and the list of (vendor, key, id, data) as the bytes hold them."""
    e = "<" if order == "little" else ">"
    if len(blob) < 10:
        raise Fault("shorter than the header")
    version, zero, count = struct.unpack(e + "HII", blob[:10])
    if (version, zero) != (1, 0):
        raise Fault("header starts %d, %d; the format has 1, 0" % (version, zero))
    props, at = [], 10
    for _ in range(count):
        if at + 16 > len(blob):
            raise Fault("property %d's head runs past the end" % (len(props) + 1))
        vendor = read_code(blob[at:at + 4], order)
        key = read_code(blob[at + 4:at + 8], order)
        pid, length = struct.unpack(e + "II", blob[at + 8:at + 16])
        if length % 4 != 0:
            raise Fault("%s: length %d is not a multiple of four" % (key, length))
        data = blob[at + 16:at + 16 + length]
        if len(data) != length:
            raise Fault("%s runs past the end" % key)
        props.append((vendor, key, pid, data))
        at += 16 + length
    if at != len(blob):
        raise Fault("%d bytes after the last property" % (len(blob) - at))
    return count, props


def check(blob, order, entry_keys):
    """Raises Fault with the first difference from the format; returns the decoded values."""
    for piece in RAW_PIECES[order]:
        if piece not in blob:
            raise Fault("the bytes %s are missing" % piece.hex())
    expected = expected_properties(entry_keys)
    count, props = parse(blob, order)
    if count != len(expected):
        raise Fault("%d properties; expected %d" % (count, len(expected)))
    values = {}
    for (vendor, key, pid, data), (want_key, kind, want) in zip(props, expected):
        if (vendor, key, pid) != ("8BIM", want_key, 0):
            raise Fault("found %s/%s id %d where %s belongs" % (vendor, key, pid, want_key))
        value, used = decode(kind, data, order)
        if len(data) != (used + 3) // 4 * 4:
            raise Fault("%s: %d bytes of data stored in %d" % (key, used, len(data)))
        if any(data[used:]):
            raise Fault("%s: padding is not zero" % key)
        if want is not None and value != want:
            raise Fault("%s is %r; expected %r" % (key, value, want))
        values[key] = value
    if not values["eURL"].startswith("mailto:") or len(values["eURL"]) <= len("mailto:"):
        raise Fault("eURL %r is not a mailto: address" % values["eURL"])
    return values


def main(argv):
    if len(argv) < 4 or argv[0] != "--writer" or argv[2] not in ("little", "big"):
        print(__doc__, file=sys.stderr)
        return 2
    writer, order, keys = argv[1], argv[2], argv[3:]
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "list.bin")
        subprocess.run([writer, path, order] + keys, check=True)
        with open(path, "rb") as f:
            blob = f.read()
        # A key that is not four characters is refused, not truncated.
        if subprocess.run([writer, path, order, "x86"], stderr=subprocess.DEVNULL).returncode == 0:
            raise Fault("the writer took a three-character key")
    values = check(blob, order, keys)
    print("%s-endian list with %s: %d bytes, %d properties, support address %s"
          % (order, " ".join(keys), len(blob), len(values), values["eURL"]))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Fault as fault:
        print("property list: " + str(fault), file=sys.stderr)
        sys.exit(1)
