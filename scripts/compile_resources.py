#!/usr/bin/env python3
"""Resource compiler of the Quandrel add-on.

Reads a resource source (AddOn/Resources/Quandrel.grc) and writes the host's
compiled resources:

    "QRSC", UInt32 LE entry count,
    per entry: 4 ASCII type bytes, Int32 LE id, UInt32 LE offset (from the blob's start), UInt32 LE length,
    then the data of every entry.

    STRS  UInt32 LE count of the bytes that follow, then the items as NUL-terminated UTF-8 texts
    GALR  UInt32 LE count of the bytes that follow, Int16 LE alert code, then six NUL-terminated UTF-8 texts
    GICN  the PNG bytes
    MDID  two UInt32 LE

Usage: compile_resources.py SOURCE.grc OUTPUT.qrsrc [OUTPUT.cpp]

The optional C++ output embeds the blob in the ELF section ".qrsrc" of the
module it is linked into; that section holds exactly the blob.
"""

import os
import struct
import sys


class ResourceError(Exception):
    pass


def tokenize(text, file_name):
    """Yields (kind, value, line) with kind 'word', 'string', 'type' or '{' / '}'."""
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c.isspace():
            i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            if end < 0:
                raise ResourceError(f"{file_name}:{line}: unterminated comment")
            line += text.count("\n", i, end)
            i = end + 2
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif c in "{}":
            yield (c, c, line)
            i += 1
        elif c == "'":
            end = text.find("'", i + 1)
            if end < 0:
                raise ResourceError(f"{file_name}:{line}: unterminated resource type")
            yield ("type", text[i + 1:end], line)
            i = end + 1
        elif c == '"':
            value, i = read_string(text, i + 1, file_name, line)
            yield ("string", value, line)
        else:
            start = i
            while i < n and not text[i].isspace() and text[i] not in "{}'\"":
                i += 1
            yield ("word", text[start:i], line)


def read_string(text, i, file_name, line):
    out = []
    escapes = {'"': '"', "\\": "\\", "n": "\n"}
    while True:
        if i >= len(text) or text[i] == "\n":
            raise ResourceError(f"{file_name}:{line}: unterminated text")
        c = text[i]
        if c == '"':
            return "".join(out), i + 1
        if c == "\\":
            nxt = text[i + 1] if i + 1 < len(text) else ""
            if nxt not in escapes:
                raise ResourceError(f"{file_name}:{line}: unknown escape \\{nxt}")
            out.append(escapes[nxt])
            i += 2
        else:
            out.append(c)
            i += 1


def parse_int(token, file_name, bits, signed):
    kind, value, line = token
    if kind != "word":
        raise ResourceError(f"{file_name}:{line}: number expected")
    try:
        number = int(value, 0)
    except ValueError:
        raise ResourceError(f"{file_name}:{line}: '{value}' is no number") from None
    low, high = (-(1 << (bits - 1)), (1 << (bits - 1)) - 1) if signed else (0, (1 << bits) - 1)
    if not low <= number <= high:
        raise ResourceError(f"{file_name}:{line}: {number} does not fit {bits} bits")
    return number


def nul_texts(texts, file_name, line):
    data = b""
    for t in texts:
        raw = t.encode("utf-8")
        if b"\0" in raw:
            raise ResourceError(f"{file_name}:{line}: a text holds a NUL character")
        data += raw + b"\0"
    return data


def build_entry(rtype, rid, body, base_dir, file_name, line):
    strings = [v for k, v, _ in body if k == "string"]
    if rtype == "STR#":
        if len(strings) != len(body) or not strings:
            raise ResourceError(f"{file_name}:{line}: a string list holds texts only, at least one")
        data = nul_texts(strings, file_name, line)
        return b"STRS", struct.pack("<I", len(data)) + data
    if rtype == "GALR":
        if len(body) != 8 or body[0][1] != "code" or len(strings) != 6:
            raise ResourceError(f"{file_name}:{line}: an alert is 'code N' and six texts")
        code = parse_int(body[1], file_name, 16, True)
        data = struct.pack("<h", code) + nul_texts(strings, file_name, line)
        return b"GALR", struct.pack("<I", len(data)) + data
    if rtype == "GICN":
        if len(strings) != 1 or len(body) != 1:
            raise ResourceError(f"{file_name}:{line}: an icon names one PNG file")
        path = os.path.join(base_dir, strings[0])
        with open(path, "rb") as f:
            png = f.read()
        if not png.startswith(b"\x89PNG\r\n\x1a\n"):
            raise ResourceError(f"{file_name}:{line}: {strings[0]} is no PNG file")
        return b"GICN", png
    if rtype == "MDID":
        if len(body) != 2:
            raise ResourceError(f"{file_name}:{line}: a registration resource holds two numbers")
        return b"MDID", struct.pack("<II", *(parse_int(t, file_name, 32, False) for t in body))
    raise ResourceError(f"{file_name}:{line}: unknown resource type '{rtype}'")


def parse(text, file_name, base_dir):
    tokens = list(tokenize(text, file_name))
    entries, seen, i = [], set(), 0
    while i < len(tokens):
        if i + 3 >= len(tokens) or tokens[i][0] != "type" or tokens[i + 2][0] != "string" or tokens[i + 3][0] != "{":
            raise ResourceError(f"{file_name}:{tokens[i][2]}: expected 'TYPE' ID \"name\" {{")
        rtype, line = tokens[i][1], tokens[i][2]
        rid = parse_int(tokens[i + 1], file_name, 32, True)
        i += 4
        body = []
        while i < len(tokens) and tokens[i][0] != "}":
            if tokens[i][0] in ("{", "type"):
                raise ResourceError(f"{file_name}:{tokens[i][2]}: unexpected '{tokens[i][1]}'")
            body.append(tokens[i])
            i += 1
        if i >= len(tokens):
            raise ResourceError(f"{file_name}:{line}: missing }}")
        i += 1
        kind, data = build_entry(rtype, rid, body, base_dir, file_name, line)
        if (kind, rid) in seen:
            raise ResourceError(f"{file_name}:{line}: {kind.decode()} {rid} defined twice")
        seen.add((kind, rid))
        entries.append((kind, rid, data))
    return entries


def compile_blob(entries):
    header_size = 8 + 16 * len(entries)
    table, payload = b"", b""
    for kind, rid, data in entries:
        table += kind + struct.pack("<iII", rid, header_size + len(payload), len(data))
        payload += data
    return b"QRSC" + struct.pack("<I", len(entries)) + table + payload


def cpp_source(blob):
    lines = []
    for start in range(0, len(blob), 16):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in blob[start:start + 16]) + ",")
    return (
        "// Generated by scripts/compile_resources.py from AddOn/Resources/Quandrel.grc. Do not edit.\n"
        "// The add-on's compiled resources; the host reads them from the section \".qrsrc\".\n"
        "__attribute__((section(\".qrsrc\"), used, aligned(1)))\n"
        "static const unsigned char quandrelResources[] = {\n" + "\n".join(lines) + "\n};\n"
    )


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    source = argv[1]
    try:
        with open(source, encoding="utf-8") as f:
            text = f.read()
        entries = parse(text, source, os.path.dirname(os.path.abspath(source)))
    except (ResourceError, OSError, UnicodeDecodeError) as e:
        sys.stderr.write(f"compile_resources: {e}\n")
        return 1
    blob = compile_blob(entries)
    write_if_changed(argv[2], blob)
    if len(argv) == 4:
        write_if_changed(argv[3], cpp_source(blob).encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
