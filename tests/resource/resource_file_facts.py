"""The classic resource file of the macOS bundle, read as its published format describes it.

The reader here is written from the format's description, not from the program that writes the file:
a 16-byte header (offset and length of the data area, offset and length of the map), the data area
(each resource as a 32-bit length and its bytes), and the map: a 16-byte copy of the header, a
4-byte handle and a 2-byte file number (both zero on disk), 2 bytes of file attributes, the offsets
of the type list and of the name list from the start of the map, then the type list (number of types
minus one; per type its four-character code, number of resources minus one and the offset of its
reference list from the start of the type list) and the reference lists (per resource: id, offset of
its name in the name list or -1, one byte of attributes, three bytes of offset of its data from the
start of the data area, and a zero handle). All numbers big-endian, codes read forwards.

Run on its own, it checks the writer program:
    resource_file_facts.py --writer PROGRAM
"""
import os
import struct
import subprocess
import sys
import tempfile


class Fault(Exception):
    pass


# A file holding one resource, PiPL 16000 with the 8 bytes "Vellora!", spelt out byte by byte.
ONE_RESOURCE = bytes.fromhex(
    # header: data at 256, map at 268, 12 bytes of data, 50 bytes of map
    "00000100" "0000010c" "0000000c" "00000032"
) + bytes(240) + bytes.fromhex(
    "00000008") + b"Vellora!" + bytes.fromhex(
    # map: the header again, handle, file number, attributes, type list at 28, name list at 50
    "00000100" "0000010c" "0000000c" "00000032" "00000000" "0000" "0000" "001c" "0032"
    # type list: one type, PiPL with one resource, its references 10 bytes into the list
    "0000") + b"PiPL" + bytes.fromhex("0000" "000a"
    # reference: id 16000, no name, no attributes, data at 0, handle
    "3e80" "ffff" "00" "000000" "00000000")


def u16(blob, at):
    return struct.unpack_from(">H", blob, at)[0]


def u32(blob, at):
    return struct.unpack_from(">I", blob, at)[0]


def inside(what, start, length, limit):
    if start < 0 or length < 0 or start + length > limit:
        raise Fault("%s (%d bytes at %d) runs past %d" % (what, length, start, limit))


def parse(blob):
    """Every resource as (type, id, name or None, attributes, data), in the order the map lists
    them; raises Fault where the bytes break the format."""
    if len(blob) < 16:
        raise Fault("shorter than the header")
    data_at, map_at, data_len, map_len = struct.unpack_from(">IIII", blob, 0)
    if data_at < 16 or map_at < 16:
        raise Fault("data or map inside the header")
    inside("the data area", data_at, data_len, len(blob))
    inside("the map", map_at, map_len, len(blob))
    if data_at < map_at + map_len and map_at < data_at + data_len:
        raise Fault("the data area and the map overlap")
    if map_len < 30:
        raise Fault("a map of %d bytes cannot hold its header and type count" % map_len)
    rmap = blob[map_at:map_at + map_len]
    if rmap[:16] not in (blob[:16], bytes(16)):
        raise Fault("the map starts with neither the header nor zeros")
    if u32(rmap, 16) != 0 or u16(rmap, 20) != 0:
        raise Fault("a handle or file number stored on disk")
    types_at, names_at = u16(rmap, 24), u16(rmap, 26)
    inside("the type list", types_at, 2, map_len)
    if names_at > map_len:
        raise Fault("the name list starts past the map")

    resources = []
    type_count = (u16(rmap, types_at) + 1) & 0xFFFF
    for t in range(type_count):
        entry = types_at + 2 + 8 * t
        inside("type entry %d" % t, entry, 8, map_len)
        code = rmap[entry:entry + 4].decode("latin-1")
        count = u16(rmap, entry + 4) + 1
        refs_at = types_at + u16(rmap, entry + 6)
        for r in range(count):
            ref = refs_at + 12 * r
            inside("%s reference %d" % (code, r), ref, 12, map_len)
            rid, name_offset = struct.unpack_from(">hH", rmap, ref)
            attributes = rmap[ref + 4]
            offset = int.from_bytes(rmap[ref + 5:ref + 8], "big")
            if u32(rmap, ref + 8) != 0:
                raise Fault("%s %d: a handle stored on disk" % (code, rid))
            name = None
            if name_offset != 0xFFFF:
                at = names_at + name_offset
                inside("%s %d's name" % (code, rid), at, 1, map_len)
                inside("%s %d's name" % (code, rid), at + 1, rmap[at], map_len)
                name = rmap[at + 1:at + 1 + rmap[at]].decode("latin-1")
            inside("%s %d's length" % (code, rid), offset, 4, data_len)
            length = u32(blob, data_at + offset)
            inside("%s %d's data" % (code, rid), offset + 4, length, data_len)
            data = blob[data_at + offset + 4:data_at + offset + 4 + length]
            resources.append((code, rid, name, attributes, data))
    keys = [(c, i) for c, i, _, _, _ in resources]
    if len(set(keys)) != len(keys):
        raise Fault("a type and id listed twice")
    return resources


def find(blob, code, rid):
    """The data of resource (code, rid); the file must hold it exactly once."""
    found = [data for c, i, _, _, data in parse(blob) if (c, i) == (code, rid)]
    if len(found) != 1:
        raise Fault("resource %s %d not found" % (code, rid))
    return found[0]


def run_writer(writer, tmp, args):
    out = os.path.join(tmp, "out.rsrc")
    if os.path.exists(out):
        os.remove(out)
    result = subprocess.run([writer, out] + args, stderr=subprocess.PIPE)
    if result.returncode != 0:
        return result.returncode, None
    with open(out, "rb") as f:
        return 0, f.read()


def data_file(tmp, name, content):
    path = os.path.join(tmp, name)
    with open(path, "wb") as f:
        f.write(content)
    return path


def check_writer(writer):
    with tempfile.TemporaryDirectory() as tmp:
        vellora = data_file(tmp, "vellora", b"Vellora!")
        odd = data_file(tmp, "odd", b"\x01\x02\x03")
        empty = data_file(tmp, "empty", b"")

        code, blob = run_writer(writer, tmp, ["PiPL", "16000", vellora])
        if blob != ONE_RESOURCE:
            raise Fault("one resource: the file differs from the format's bytes:\n%s\n%s"
                        % (blob.hex() if blob else "exit %d" % code, ONE_RESOURCE.hex()))

        # Two types, interleaved on the command line, one id negative and one resource empty: each
        # type's references must point at its own data.
        given = [("PiPL", 16000, b"Vellora!"), ("TEXT", -1, b"\x01\x02\x03"),
                 ("PiPL", 16001, b""), ("TEXT", 32767, b"Vellora!")]
        files = {b"Vellora!": vellora, b"\x01\x02\x03": odd, b"": empty}
        args = [a for t, i, d in given for a in (t, str(i), files[d])]
        code, blob = run_writer(writer, tmp, args)
        if blob is None:
            raise Fault("four resources: the writer failed with %d" % code)
        listed = sorted((c, i, d) for c, i, name, attr, d in parse(blob)
                        if name is None and attr == 0)
        if listed != sorted(given):
            raise Fault("four resources: read back %r" % listed)

        refused = {
            "a three-character type": ["PiP", "16000", vellora],
            "an id past 16 bits": ["PiPL", "32768", vellora],
            "an id with trailing text": ["PiPL", "16000x", vellora],
            "the same type and id twice": ["PiPL", "7", vellora, "PiPL", "7", odd],
            "a missing data file": ["PiPL", "16000", os.path.join(tmp, "missing")],
        }
        for what, args in refused.items():
            code, blob = run_writer(writer, tmp, args)
            if code == 0:
                raise Fault("the writer took %s" % what)


def main(argv):
    if len(argv) != 2 or argv[0] != "--writer":
        print(__doc__, file=sys.stderr)
        return 2
    check_writer(argv[1])
    print("resource file writer: one resource byte for byte, four read back, five refusals")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Fault as fault:
        print("resource file: " + str(fault), file=sys.stderr)
        sys.exit(1)
