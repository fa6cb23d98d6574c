#!/usr/bin/env python3
"""Holds the files that join a unit (CMake's unity build) to what a unit
needs of them. Every file of a unit shares one anonymous namespace and sees
every macro and using-directive of the files before it, so a file that joins
a unit:
  - gives each of its file-local functions (in an anonymous namespace or
    static) a name that no other file of its target defines at namespace
    scope: two such functions of one name meet as overloads in a unit and a
    call silently takes the other file's;
  - has no using-directive at namespace scope;
  - leaves no macro defined at its end.
Files kept out of units (SKIP_UNITY_BUILD_INCLUSION) are not held to it.

usage: unity_check.py MANIFEST   (lines "target<TAB>file", from CMake; a
relative file is taken from the manifest's folder)
Prints each fault as "file:line: ..." and exits 1 when there is one."""
import os
import re
import sys
from collections import defaultdict

KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "alignof", "decltype", "noexcept",
            "alignas", "static_assert", "__attribute__", "operator", "requires"}
# Macros that define a registered routine: the name is their argument.
DEFINING_MACROS = {"STRETCH", "ROUTINE"}

TOKEN = re.compile(r"""
    (?P<raw>R"(?P<delim>[^(\s]{0,16})\((?:.|\n)*?\)(?P=delim)")
  | (?P<str>"(?:\\.|[^"\\\n])*")
  | (?P<chr>'(?:\\.|[^'\\\n])+')
  | (?P<line_comment>//[^\n]*)
  | (?P<block_comment>/\*(?:.|\n)*?\*/)
  | (?P<pp>^[ \t]*\#(?:\\\n|[^\n])*)
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<op>::|->|>>|<<|[{}()\[\];<>=,~*&:])
  | (?P<space>\s+)
  | (?P<other>.)
""", re.VERBOSE | re.MULTILINE)


def scan(path):
    """Returns (functions, faults): functions as (name, line, file_local)
    defined at namespace scope, faults as (line, text)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    faults, functions = [], []
    defined = {}
    stack = []          # one entry per open brace: a namespace's name ("" when anonymous), else None
    statement = []      # tokens since the last ; { or } at this level, (kind, text, line)
    line, counted = 1, 0
    for m in TOKEN.finditer(text):
        kind = m.lastgroup
        if kind in ("space", "line_comment", "block_comment"):
            continue
        line += text.count("\n", counted, m.start())
        counted = m.start()
        tok = m.group(kind)
        if kind == "pp":
            d = re.match(r"\s*#\s*(define|undef)\s+(\w+)", tok)
            if d and d.group(1) == "define":
                defined[d.group(2)] = line
            elif d:
                defined.pop(d.group(2), None)
            continue
        if kind in ("raw", "str", "chr"):
            tok = '""'
        at_namespace_scope = all(s is not None for s in stack)
        if tok == "{":
            is_namespace = starts_namespace(statement)
            if at_namespace_scope and not is_namespace:
                f = function_defined(statement)
                if f:
                    name, fline, static = f
                    anonymous = any(s == "" for s in stack)
                    scope = "::".join(s for s in stack if s and s != "extern")
                    functions.append((scope + "::" + name if scope else name, fline, static or anonymous))
            if is_namespace:
                stack.append(namespace_name(statement))
            else:
                stack.append(None)
            statement = []
        elif tok == "}":
            if stack:
                stack.pop()
            statement = []
        elif tok == ";":
            if at_namespace_scope and [t for _, t, _ in statement[:2]] == ["using", "namespace"]:
                faults.append((statement[0][2], "using namespace at namespace scope"))
            statement = []
        else:
            statement.append((kind, tok, line))
    for name, line in defined.items():
        faults.append((line, f"macro {name} is still defined at the end of the file"))
    return functions, faults


def starts_namespace(statement):
    words = [t for _, t, _ in statement]
    if words[:2] == ["extern", '""'] and len(words) == 2:
        return True
    return "namespace" in words[:2] and "=" not in words and "(" not in words


def namespace_name(statement):
    """The name a namespace's brace opens ("" when anonymous; extern "C" is
    no namespace of its own, "extern" stands for it and is left out)."""
    words = [t for _, t, _ in statement]
    if words[0] == "extern":
        return "extern"
    return "".join(words[words.index("namespace") + 1:])


def function_defined(statement):
    """(name, line, declared static) when the tokens before a { at namespace
    scope head a function definition, else None."""
    words = [t for _, t, _ in statement]
    if not words or words[0] in ("struct", "class", "union", "enum", "namespace", "using", "typedef",
                                 "extern", "template") and "(" not in words:
        return None
    depth, angle = 0, 0
    for i, (kind, tok, line) in enumerate(statement):
        if tok == "=" and depth == 0:
            return None  # an initialiser: a variable, a lambda
        if tok == "(":
            if depth == 0 and angle == 0 and i > 0 and statement[i - 1][0] == "ident":
                name = statement[i - 1][1]
                before = statement[i - 2][1] if i > 1 else ""
                if name in KEYWORDS or before in ("operator", "::", "~"):
                    return None  # an operator, or a member defined outside its class
                if name in DEFINING_MACROS and i + 1 < len(statement):
                    return statement[i + 1][1], line, False
                if name.isupper():
                    return None  # a macro (TEST...) that defines something else
                return name, line, "static" in words[:i - 1]
            depth += 1
        elif tok == ")":
            depth -= 1
        elif depth == 0 and tok == "<" and i > 0 and statement[i - 1][0] == "ident":
            angle += 1
        elif depth == 0 and tok == ">" and angle:
            angle -= 1
        elif depth == 0 and tok == ">>" and angle:
            angle = max(0, angle - 2)
    return None


def check(manifest):
    files_of = defaultdict(list)
    with open(manifest, encoding="utf-8") as f:
        for row in f:
            row = row.rstrip("\n")
            if row:
                target, path = row.split("\t")
                files_of[target].append(os.path.join(os.path.dirname(manifest), path))
    faults = []
    for target, files in sorted(files_of.items()):
        defined_in = defaultdict(list)   # name -> [(file, line, file_local)]
        for path in files:
            functions, file_faults = scan(path)
            faults += [f"{path}:{line}: {text}" for line, text in file_faults]
            seen = set()
            for name, line, local in functions:
                if (name, local) not in seen:
                    seen.add((name, local))
                    defined_in[name].append((path, line, local))
        for name, places in sorted(defined_in.items()):
            files = {p for p, _, _ in places}
            for path, line, local in places:
                if local and len(files) > 1:
                    others = ", ".join(sorted(f"{p}:{l}" for p, l, _ in places if p != path))
                    faults.append(f"{path}:{line}: file-local function {name} is also defined in "
                                  f"{others} (target {target})")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) in files that join a unit: rename the file-local function, "
              "move the directive into a function, #undef the macro, or keep the file out of units "
              "(SKIP_UNITY_BUILD_INCLUSION).")
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(check(sys.argv[1]))
