#!/usr/bin/env python3
"""Turn docs/command-line.txt into the program's help texts and its man page.

    python3 tools/cli_text.py --source docs/command-line.txt --version 1.0.0 \
        [--header OUT.h] [--man OUT.6] [--man-gz OUT.6.gz]

The header defines gk_cli::kHelp (the --help text), gk_cli::kUsage (the lines an unknown
option prints) and gk_cli::kVersion. Both outputs come from one source so they cannot drift."""

import argparse
import gzip
import re
import sys
import textwrap
from pathlib import Path

WIDTH = 79
TERM_COL = 24


class SourceError(Exception):
    pass


def parse(text):
    """Returns (fields, sections): fields maps name/summary/synopsis/date, sections is a list of
    dicts with title, man_only, and either items [(term, text)] or paragraphs [text]."""
    fields, sections = {}, []
    cur = None
    for ln, raw in enumerate(text.splitlines(), 1):
        if raw.startswith("#"):
            continue
        line = raw.rstrip()
        m = re.fullmatch(r"== ([A-Z][A-Z ]*?)( \(man\))?", line)
        if m:
            cur = {"title": m.group(1), "man_only": bool(m.group(2)), "lines": []}
            sections.append(cur)
            continue
        if cur is None:
            if not line:
                continue
            m = re.fullmatch(r"([a-z]+): (.+)", line)
            if not m:
                raise SourceError(f"line {ln}: expected 'field: value' before the first section")
            fields[m.group(1)] = m.group(2)
            continue
        cur["lines"].append(line)
    for key in ("name", "summary", "synopsis"):
        if key not in fields:
            raise SourceError(f"missing field '{key}'")
    for sec in sections:
        lines = sec.pop("lines")
        if any(ln.startswith(" ") for ln in lines):
            items = []
            for ln in lines:
                if not ln:
                    continue
                if ln.startswith(" "):
                    if not items:
                        raise SourceError(f"section {sec['title']}: text before the first term")
                    items[-1][1].append(ln.strip())
                else:
                    items.append((ln, []))
            sec["items"] = [(t, " ".join(d)) for t, d in items]
        else:
            paras, buf = [], []
            for ln in lines + [""]:
                if ln:
                    buf.append(ln.strip())
                elif buf:
                    paras.append(" ".join(buf))
                    buf = []
            sec["paragraphs"] = paras
    return fields, sections


def plain(s):
    return s.replace("`", "")


def help_text(fields, sections):
    out = [f"Usage: {fields['name']} {fields['synopsis']}",
           fields["summary"][0].upper() + fields["summary"][1:] + ".", ""]
    for sec in sections:
        if sec["man_only"]:
            continue
        out.append(sec["title"].capitalize() + ":")
        for term, desc in sec.get("items", []):
            head = "  " + term
            body = textwrap.wrap(plain(desc), WIDTH - TERM_COL)
            if len(head) >= TERM_COL - 1:
                out.append(head)
                out += [" " * TERM_COL + b for b in body]
            else:
                out.append(head.ljust(TERM_COL) + (body[0] if body else ""))
                out += [" " * TERM_COL + b for b in body[1:]]
        for p in sec.get("paragraphs", []):
            out += textwrap.wrap(plain(p), WIDTH, initial_indent="  ", subsequent_indent="  ")
        out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


def options(sections):
    for sec in sections:
        if sec["title"] == "OPTIONS":
            return [t for t, _ in sec["items"]]
    raise SourceError("no OPTIONS section")


def usage_text(fields, sections):
    lines = [f"usage: {fields['name']}"]
    indent = " " * (len(fields["name"]) + 7)
    for t in options(sections):
        word = f" [{t}]"
        if len(lines[-1]) + len(word) > WIDTH:
            lines.append(indent)
        lines[-1] += word
    return "\n".join(lines) + f"\n'{fields['name']} --help' describes every option.\n"


def roff(s):
    s = s.replace("\\", "\\e").replace("-", "\\-")
    s = re.sub(r"`([^`]+)`", r"\\fB\1\\fR", s)
    return s


def roff_line(s):
    s = roff(s)
    return "\\&" + s if s[:1] in (".", "'") else s


def _term(part):
    word, _, rest = part.partition(" ")
    return f"\\fB{roff(word)}\\fR" + (f" \\fI{roff(rest)}\\fR" if rest else "")


def man_page(fields, sections, version):
    name = fields["name"]
    out = [f'.TH {name.upper()} 6 "{fields.get("date", "")}" "{name} {version}" "Games"',
           ".SH NAME", f"{name} \\- {roff(fields['summary'])}",
           ".SH SYNOPSIS", f".B {name}", roff_line(fields["synopsis"])]
    for sec in sections:
        out.append(f'.SH "{sec["title"]}"' if " " in sec["title"] else f".SH {sec['title']}")
        for k, p in enumerate(sec.get("paragraphs", [])):
            if k:
                out.append(".PP")
            out.append(roff_line(p))
        for term, desc in sec.get("items", []):
            out.append(".TP")
            out.append(", ".join(_term(part) for part in term.split(", ")))
            out.append(roff_line(desc))
    out += [".SH \"SEE ALSO\"", "The README of the game's source tree."]
    return "\n".join(out) + "\n"


def cxx_string(name, s):
    if ")GK\"" in s:
        raise SourceError("text contains the raw string delimiter")
    return f'inline constexpr const char {name}[] = R"GK({s})GK";\n'


def header(fields, sections, version):
    return ("// Generated by tools/cli_text.py from docs/command-line.txt; edit that file instead.\n"
            "#pragma once\n\nnamespace gk_cli {\n"
            + cxx_string("kHelp", help_text(fields, sections))
            + cxx_string("kUsage", usage_text(fields, sections))
            + cxx_string("kVersion", f"{fields['name']} {version}\n")
            + "}  // namespace gk_cli\n")


def write_if_changed(path, data):
    path = Path(path)
    if path.exists() and path.read_bytes() == data:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", required=True)
    ap.add_argument("--version", required=True)
    ap.add_argument("--header")
    ap.add_argument("--man")
    ap.add_argument("--man-gz")
    args = ap.parse_args(argv)
    try:
        fields, sections = parse(Path(args.source).read_text())
        page = man_page(fields, sections, args.version).encode()
        if args.header:
            write_if_changed(args.header, header(fields, sections, args.version).encode())
        if args.man:
            write_if_changed(args.man, page)
        if args.man_gz:
            # No name and no time stamp in the gzip header, so rebuilds give identical bytes.
            write_if_changed(args.man_gz, gzip.compress(page, 9, mtime=0))
    except (OSError, SourceError) as e:
        print(f"cli_text: {args.source}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
