#!/usr/bin/env python3
"""Merges UTF-8 fragments (resources/Languages/fragments/*.ini) into the
English language file (UTF-16LE with BOM, CRLF). Keys already present keep
their text; new sections are appended. Developer tool, not part of the build."""
import pathlib
import sys

root = pathlib.Path(__file__).resolve().parent.parent
lng = root / "resources/Languages/ZYL_Software_English.lng"
frag_dir = root / "resources/Languages/fragments"


def parse(text):
    sections = {}  # name(lower) -> [name, [(key, value)]]
    order = []
    cur = None
    for raw in text.splitlines():
        line = raw.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            name = line[1:-1].strip()
            if name.lower() not in sections:
                sections[name.lower()] = [name, []]
                order.append(name.lower())
            cur = sections[name.lower()]
            continue
        if cur is None or "=" not in line:
            continue
        k, v = line.split("=", 1)
        cur[1].append((k.strip(), v.strip()))
    return sections, order


data = lng.read_bytes()
if data.startswith(b"\xff\xfe"):
    data = data[2:]
sections, order = parse(data.decode("utf-16-le"))

added = 0
for frag in sorted(frag_dir.glob("*.ini")):
    fs, fo = parse(frag.read_text(encoding="utf-8"))
    for sec in fo:
        name, entries = fs[sec]
        if sec not in sections:
            sections[sec] = [name, []]
            order.append(sec)
        have = {k.lower() for k, _ in sections[sec][1]}
        for k, v in entries:
            if k.lower() not in have:
                sections[sec][1].append((k, v))
                have.add(k.lower())
                added += 1

out = []
for sec in order:
    name, entries = sections[sec]
    out.append(f"[{name}]")
    out.extend(f"{k}={v}" for k, v in entries)
    out.append("")
lng.write_bytes(b"\xff\xfe" + "\r\n".join(out).encode("utf-16-le"))
print(f"merged {added} entries")
if "--remove" in sys.argv:
    for frag in frag_dir.glob("*.ini"):
        frag.unlink()
