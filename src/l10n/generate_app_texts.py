#!/usr/bin/env python3
"""Generates the typed accessors of the text table from app_texts.tsv.

The data file holds one text pair per line:

    key <TAB> group <TAB> args <TAB> source <TAB> Arabic <TAB> English

- key: a C++ identifier (one accessor is generated for it), or "map.code" for
  an entry that is looked up by code at run time (no accessor).
- group: "main" (AppLocalizations) or "home" (AppLocalizationsHome).
- args: empty for a plain text; otherwise a comma-separated list of
  "name" or "name:type" (types: str, int, qty2) whose values replace the
  placeholders {name} in both texts.
- source: "quoted" (the program's fixed wording), "written" (wording chosen by
  us in the same voice), or "=otherKey" (the same texts as another key).
- Texts: "\\n" stands for a line feed, "\\t" for a tab and "\\\\" for a
  backslash. Lines starting with "#" and blank lines are ignored.

Any inconsistency (duplicate key, empty text, placeholder mismatch, alias
that differs) stops the build with a message naming the line.

Usage: generate_app_texts.py <app_texts.tsv> <output folder>
"""
import os
import re
import sys

ARG_TYPES = {
    "str": ("const QString&", "{n}"),
    "int": ("qint64", "QString::number({n})"),
    "qty2": ("double", "AppTextTable::fixedDecimals({n}, 2)"),
}
CPP_KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
    "case", "catch", "char", "class", "compl", "concept", "const", "consteval", "constexpr",
    "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype",
    "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export",
    "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long",
    "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
    "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires",
    "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
    "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid",
    "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while",
    "xor", "xor_eq", "emit", "signals", "slots", "foreach", "forever",
}
IDENT = re.compile(r"^[A-Za-z][A-Za-z0-9_]*$")
MAP_KEY = re.compile(r"^[A-Za-z][A-Za-z0-9_]*\.[^\s]+$")
PLACEHOLDER = re.compile(r"\{([A-Za-z][A-Za-z0-9_]*)\}")
GROUP_CLASS = {"main": "AppTexts", "home": "AppHomeTexts"}


class TableError(Exception):
    pass


def unescape(text, where):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            if i + 1 >= len(text):
                raise TableError(f"{where}: lone backslash at the end of a text")
            n = text[i + 1]
            if n == "n":
                out.append("\n")
            elif n == "t":
                out.append("\t")
            elif n == "\\":
                out.append("\\")
            else:
                raise TableError(f"{where}: unknown escape \\{n}")
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def parse_args(arg_list, where):
    args = []
    if not arg_list:
        return args
    for part in arg_list.split(","):
        part = part.strip()
        name, _, typ = part.partition(":")
        typ = typ or "str"
        if not IDENT.match(name):
            raise TableError(f"{where}: bad argument name {name!r}")
        if typ not in ARG_TYPES:
            raise TableError(f"{where}: unknown argument type {typ!r}")
        if any(a[0] == name for a in args):
            raise TableError(f"{where}: argument {name} given twice")
        args.append((name, typ))
    return args


def read_table(path):
    rows = []
    seen = {}
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.rstrip("\n").rstrip("\r")
            if not line.strip() or line.startswith("#"):
                continue
            where = f"{os.path.basename(path)}:{lineno}"
            cols = line.split("\t")
            if len(cols) != 6:
                raise TableError(f"{where}: expected 6 tab-separated columns, found {len(cols)}")
            key, group, argspec, source, ar, en = cols
            if not (IDENT.match(key) or MAP_KEY.match(key)):
                raise TableError(f"{where}: bad key {key!r}")
            if key in seen:
                raise TableError(f"{where}: key {key} already defined on line {seen[key]}")
            seen[key] = lineno
            if group not in GROUP_CLASS:
                raise TableError(f"{where}: unknown group {group!r}")
            if not (source in ("quoted", "written") or source.startswith("=")):
                raise TableError(f"{where}: unknown source {source!r}")
            ar = unescape(ar, where)
            en = unescape(en, where)
            if not ar.strip() or not en.strip():
                raise TableError(f"{where}: empty text for {key}")
            args = parse_args(argspec, where)
            if "." in key and args:
                raise TableError(f"{where}: looked-up entries take no arguments")
            if args:
                names = {a[0] for a in args}
                for lang, text in (("Arabic", ar), ("English", en)):
                    used = set(PLACEHOLDER.findall(text))
                    if used != names:
                        raise TableError(
                            f"{where}: {lang} text of {key} uses {sorted(used)} but declares {sorted(names)}")
            rows.append(dict(key=key, group=group, args=args, source=source, ar=ar, en=en, where=where))
    by_key = {r["key"]: r for r in rows}
    for r in rows:
        if r["source"].startswith("="):
            other = by_key.get(r["source"][1:])
            if other is None:
                raise TableError(f"{r['where']}: {r['key']} refers to unknown key {r['source'][1:]}")
            if (other["ar"], other["en"]) != (r["ar"], r["en"]):
                raise TableError(f"{r['where']}: {r['key']} must give the same texts as {other['key']}")
    return rows


def cpp_name(key):
    return key + "_" if key in CPP_KEYWORDS else key


def enum_name(key):
    return cpp_name(key)


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def signature(row):
    params = ", ".join(f"{ARG_TYPES[t][0]} {n}" for n, t in row["args"])
    return f"QString {cpp_name(row['key'])}({params})"


def generate(rows, outdir):
    keyed = [r for r in rows if "." not in r["key"]]
    os.makedirs(os.path.join(outdir, "l10n"), exist_ok=True)
    h = []
    h.append("// Generated from src/l10n/app_texts.tsv by generate_app_texts.py. Do not edit.")
    h.append("#pragma once\n\n#include <QString>\n")
    h.append("// One value per text of the table, in the order of the data file.")
    h.append("enum class AppTextKey : int {")
    for r in keyed:
        h.append(f"    {enum_name(r['key'])},")
    h.append("};\n")
    h.append(f"inline constexpr int kAppTextKeyCount = {len(keyed)};")
    h.append("// The key of the data file for each AppTextKey value.")
    h.append("const char* appTextKeyName(AppTextKey key);\n")
    for group, cls in GROUP_CLASS.items():
        h.append(f"// The {group} group of texts; every accessor reads the current language when called.")
        h.append(f"class {cls} {{\npublic:")
        for r in keyed:
            if r["group"] == group:
                h.append(f"    static {signature(r)};")
        h.append("};\n")
    write_if_changed(os.path.join(outdir, "l10n", "app_texts.h"), "\n".join(h) + "\n")

    c = []
    c.append("// Generated from src/l10n/app_texts.tsv by generate_app_texts.py. Do not edit.")
    c.append('#include "l10n/app_texts.h"\n#include "l10n/app_text_table.h"\n')
    c.append("namespace {\nconst char* const kNames[] = {")
    for r in keyed:
        c.append(f'    "{r["key"]}",')
    c.append("};\n}  // namespace\n")
    c.append("const char* appTextKeyName(AppTextKey key) { return kNames[static_cast<int>(key)]; }\n")
    for r in keyed:
        cls = GROUP_CLASS[r["group"]]
        sig = signature(r).replace(f"QString {cpp_name(r['key'])}(", f"QString {cls}::{cpp_name(r['key'])}(", 1)
        if not r["args"]:
            c.append(f"{sig} {{ return AppTextTable::text(AppTextKey::{enum_name(r['key'])}); }}")
        else:
            values = ", ".join(ARG_TYPES[t][1].format(n=n) for n, t in r["args"])
            c.append(f"{sig} {{\n    return AppTextTable::format(AppTextKey::{enum_name(r['key'])}, {{{values}}});\n}}")
    write_if_changed(os.path.join(outdir, "l10n", "app_texts_generated.cpp"), "\n".join(c) + "\n")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        rows = read_table(sys.argv[1])
    except TableError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    generate(rows, sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
