#!/usr/bin/env python3
"""catalogue_text.py CATALOGUE MSGID...: each MSGID's translation in the compiled catalogue
(a .mo file), as its bytes, each followed by a NUL; exits with 1 when one has none. Read from the
file's own tables rather than through the C library, whose look-up is what the tests check."""
import struct
import sys


def translations(path):
    data = open(path, "rb").read()
    magic = struct.unpack_from("<I", data)[0]
    order = "<" if magic == 0x950412DE else ">"
    count, originals, translated = struct.unpack_from(order + "3I", data, 8)

    def string(table, index):
        length, offset = struct.unpack_from(order + "2I", data, table + 8 * index)
        return data[offset:offset + length]

    return {string(originals, i): string(translated, i) for i in range(count)}


def main():
    table = translations(sys.argv[1])
    status = 0
    for msgid in sys.argv[2:]:
        text = table.get(msgid.encode())
        if text is None:
            sys.stderr.write("no translation of %r in %s\n" % (msgid, sys.argv[1]))
            status = 1
            text = b""
        sys.stdout.buffer.write(text + b"\0")
    sys.exit(status)


main()
