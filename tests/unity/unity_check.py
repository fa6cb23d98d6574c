#!/usr/bin/env python3
"""Holds the files that join a unit (CMake's unity build) to what a unit
needs of them. Every file of a unit shares one anonymous namespace and sees
every declaration, macro and using-directive of the files before it, so a
file that joins a unit:
  - gives each name of internal linkage it defines at namespace scope (a
    function, type, variable or constant in an anonymous namespace, static,
    or a const or constexpr variable) a name that no other file of its
    target and no header that may reach its units declares in the same
    namespace, one that encloses it or one it encloses: two such types or
    variables are a redefinition or an ambiguity once they meet in a unit,
    two such functions (operators too) meet as overloads, so that a call
    silently takes the other file's, and a name of an inner namespace hides
    the outer one from the code in that namespace;
  - has no using-directive or using-declaration at namespace scope;
  - leaves no macro defined at its end.
No header that may reach a unit has either at namespace scope.
Files kept out of units (SKIP_UNITY_BUILD_INCLUSION) are not held to it.

usage: unity_check.py MANIFEST   (lines "target<TAB>path", from CMake: a
source file that joins a unit of the target, or a folder ending in "/"
whose headers may reach its units; a relative path is taken from the
manifest's folder)
Prints each fault as "file:line: ..." and exits 1 when there is one."""
import functools
import os
import re
import sys
from collections import defaultdict, namedtuple

# Keywords followed by a parenthesised group that belongs to the
# declaration around them, not a parameter list.
GROUP_KEYWORDS = {"decltype", "noexcept", "alignas", "__attribute__", "__declspec", "requires",
                  "sizeof", "alignof", "throw"}
# Keywords whose parentheses mean the statement is no declaration of a name.
NOT_DECLARATIONS = {"if", "for", "while", "switch", "return", "static_assert", "asm", "__asm__"}
# Macros that define a registered routine: the name is their argument.
DEFINING_MACROS = {"STRETCH", "ROUTINE"}
TYPE_KEYS = {"struct", "class", "union", "enum"}
HEADER_SUFFIXES = (".h", ".hpp")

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


# A name declared at namespace scope (scope: its named namespaces, joined by
# ::): local is True for internal linkage, "const" for a const variable
# (internal unless an extern declaration makes it external); alias is the
# type an alias stands for.
Name = namedtuple("Name", "scope name kind line local alias")


def qualified(n):
    return f"{n.scope}::{n.name}" if n.scope else n.name


def encloses(outer, inner):
    return outer == "" or inner == outer or inner.startswith(outer + "::")


class Scan:
    """What one file declares at namespace scope (names) and its faults as
    (line, text)."""

    def __init__(self, path):
        self.names, self.faults = [], []
        with open(path, encoding="utf-8", errors="replace") as f:
            self._read(f.read(), path.endswith(HEADER_SUFFIXES))

    def _read(self, text, header):
        defined = {}
        stack = []       # per open brace: a namespace's name ("" anonymous, "extern" for extern "C"),
        enum_open = []   # else None; parallel: the scope of an open unscoped enum's enumerators, or None
        statement = []   # tokens since the last ; { or } at this level, (kind, text, line)
        line, counted = 1, 0
        bodies = 0       # the open braces that are no namespace's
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
            at_namespace_scope = bodies == 0
            if tok == "{":
                if at_namespace_scope and starts_namespace(statement):
                    stack.append(namespace_name(statement))
                    enum_open.append(None)
                else:
                    enum_scope = None
                    if at_namespace_scope:
                        enum_scope = self._declaration(statement, stack, "{")
                    stack.append(None)
                    enum_open.append(enum_scope)
                    bodies += 1
                statement = []
            elif tok == "}":
                if stack:
                    bodies -= stack.pop() is None
                    enum_open.pop()
                statement = []
            elif tok == ";":
                if at_namespace_scope:
                    self._declaration(statement, stack, ";")
                statement = []
            elif tok == "," and enum_open and enum_open[-1] is not None:
                statement = []  # the next enumerator
            else:
                statement.append((kind, tok, line))
                if enum_open and enum_open[-1] is not None and len(statement) == 1 and kind == "ident":
                    self._add(enum_open[-1], tok, "constant", line, False)  # an enumerator
        if not header:
            for name, line in defined.items():
                self.faults.append((line, f"macro {name} is still defined at the end of the file"))

    def _add(self, stack, name, kind, line, local, alias=None):
        scope = "::".join(s for s in stack if s and s != "extern")
        self.names.append(Name(scope, name, kind, line, True if "" in stack else local, alias))

    def _declaration(self, statement, stack, end):
        """Records the name the statement before a { or ; declares at
        namespace scope; returns the scope (a copy of the stack) when the {
        opens an unscoped enum, whose enumerators join that scope."""
        words = [t for _, t, _ in statement]
        if not words:
            return None
        if words[:2] == ["using", "namespace"]:
            self.faults.append((statement[0][2], "using namespace at namespace scope"))
            return None
        if words[:1] == ["using"] and "=" not in words:
            self.faults.append((statement[0][2], "using-declaration at namespace scope"))
            return None
        toks = skip_template_head(statement)
        words = [t for _, t, _ in toks]
        if not words or words[0] in ("using", "typedef", "friend", "namespace", "static_assert",
                                     "concept", "export", "module", "import"):
            if words[:1] == ["using"] and "=" in words:
                # Two aliases of one name for one type are no clash.
                self._add(stack, words[1], "type", toks[1][2], False, " ".join(words[words.index("=") + 1:]))
            elif words[:1] == ["typedef"] and "(" not in words:
                name = last_ident(toks)
                if name:
                    self._add(stack, name[1], "type", name[2], False)
            return None
        static = "static" in words
        type_key = next((i for i, w in enumerate(words) if w in TYPE_KEYS), None)
        if type_key is not None and "(" not in words[:type_key] and "=" not in words[:type_key]:
            head = type_head(toks, type_key, end)
            if head:
                self._add(stack, head[0], "type", head[1], False)
            if end == "{":
                unscoped_enum = words[type_key] == "enum" and not (head and head[2]) and \
                    words[type_key + 1:type_key + 2] not in (["class"], ["struct"])
                return stack[:] if unscoped_enum else None
            if head or not declarator_follows(toks, type_key):
                return None  # struct X; or a use of an elaborated type
        f = function_declared(toks)
        if f is not None:
            if f:
                self._add(stack, f[0], "function", f[1], static)
            return None
        inline = "inline" in words or "extern" in words
        for name, line, const in variables_declared(toks):
            # A const variable is file-local unless an extern declaration
            # makes it external: "const" leaves that to the check.
            self._add(stack, name, "constant" if const else "variable", line,
                      static or ("const" if const and not inline else False))
        return None


def skip_template_head(statement):
    """The tokens after a leading template <...>."""
    i = 0
    while i < len(statement) and statement[i][1] == "template":
        depth = 0
        i += 1
        while i < len(statement):
            t = statement[i][1]
            depth += {"<": 1, ">": -1, ">>": -2}.get(t, 0)
            i += 1
            if depth <= 0:
                break
    return statement[i:]


def skip_group(toks, i):
    """The index after the balanced ( or [ group that opens at toks[i]."""
    opening = toks[i][1]
    closing = {"(": ")", "[": "]"}[opening]
    depth = 0
    while i < len(toks):
        t = toks[i][1]
        if t == opening:
            depth += 1
        elif t == closing:
            depth -= 1
        i += 1
        if depth <= 0:
            break
    return i


def type_head(toks, i, end):
    """(name, line, scoped enum) of the type a struct/class/union/enum key at
    toks[i] defines or declares; None for a specialisation, a nested class
    defined outside its class, an anonymous type or a use of the type."""
    enum = toks[i][1] == "enum"
    i += 1
    scoped = False
    if enum and i < len(toks) and toks[i][1] in ("class", "struct"):
        scoped = True
        i += 1
    while i < len(toks):  # attributes
        if toks[i][1] == "[":
            i = skip_group(toks, i)
        elif toks[i][1] in GROUP_KEYWORDS and i + 1 < len(toks) and toks[i + 1][1] == "(":
            i = skip_group(toks, i + 1)
        else:
            break
    if i >= len(toks) or toks[i][0] != "ident":
        return None
    name, line = toks[i][1], toks[i][2]
    after = toks[i + 1][1] if i + 1 < len(toks) else None
    if after in ("<", "::"):
        return None
    if after is None or (end == "{" and after in (":", "final")):
        return name, line, scoped  # a forward declaration declares the name all the same
    return None


def declarator_follows(toks, type_key):
    """Whether an elaborated type at toks[type_key] is followed by a
    declarator (struct X* p;), not ended by the ;."""
    return len(toks) > type_key + 2


def function_declared(toks):
    """(name, line) when the tokens head a function declaration or
    definition, False when they are some other thing with a parameter list
    (an operator, a member defined outside its class, a macro), None when
    they have none."""
    depth, angle = 0, 0
    i = 0
    while i < len(toks):
        kind, tok, line = toks[i]
        if tok == "operator" and depth == 0 and angle == 0:
            return operator_declared(toks, i)
        if tok == "=" and depth == 0 and angle == 0:
            return None  # an initialiser: a variable, a lambda
        if tok in GROUP_KEYWORDS and i + 1 < len(toks) and toks[i + 1][1] == "(":
            i = skip_group(toks, i + 1)
            continue
        if tok == "[" and depth == 0:
            if i + 1 < len(toks) and toks[i + 1][1] == "[":  # an attribute
                i = skip_group(toks, i)
                continue
        if tok == "(":
            in_parens = i + 1 < len(toks) and toks[i + 1][1] in ("*", "&", "&&")
            if depth == 0 and angle == 0 and i > 0 and toks[i - 1][0] == "ident" and not in_parens:
                name = toks[i - 1][1]
                before = toks[i - 2][1] if i > 1 else ""
                if name in NOT_DECLARATIONS or before in ("::", "~"):
                    return False
                if name in DEFINING_MACROS and i + 1 < len(toks):
                    return toks[i + 1][1], line
                if name.isupper():
                    return False  # a macro (TEST...) that defines something else
                return name, line
            depth += 1
        elif tok == ")":
            depth -= 1
        elif depth == 0 and tok == "<" and i > 0 and toks[i - 1][0] == "ident":
            angle += 1
        elif depth == 0 and tok == ">" and angle:
            angle -= 1
        elif depth == 0 and tok == ">>" and angle:
            angle = max(0, angle - 2)
        i += 1
    return None


def operator_declared(toks, i):
    """(name, line) of the operator whose keyword is toks[i], named by its
    symbol (operator+, operator<=>, operator()); False for a member defined
    outside its class."""
    if i and toks[i - 1][1] == "::":
        return False
    end = i + 1
    if end + 1 < len(toks) and toks[end][1] == "(" and toks[end + 1][1] == ")":
        end += 2  # operator()
    while end < len(toks) and toks[end][1] != "(":
        end += 1
    symbol = [t for _, t, _ in toks[i + 1:end]]
    if symbol and symbol[0][0].isalpha():
        return "operator " + " ".join(symbol), toks[i][2]  # a conversion, new or delete
    return "operator" + "".join(symbol), toks[i][2]


def variables_declared(toks):
    """(name, line, const) of each variable the tokens declare: for each
    declarator, the last name before its initialiser or array bounds; const
    when the variable itself (not what it points to) is const."""
    found, specifiers = [], None
    for declarator in split_declarators(toks):
        name = last_ident(declarator)
        if not name or name[1] in ("const", "constexpr", "static", "inline", "extern", "auto") \
                or declarator[-1][1] not in (name[1], ")"):
            break
        words = [t for _, t, _ in declarator]
        if specifiers is None:
            specifiers = words
        else:
            words = specifiers + words
        found.append((name[1], name[2], is_const(words)))
    return found


def split_declarators(toks):
    """Each declarator of a declaration, cut before its initialiser, array
    bounds or the parameters of a function pointer."""
    parts, start, cut, depth, angle, initialiser = [], 0, None, 0, 0, False
    i = 0
    while i <= len(toks):
        tok = toks[i][1] if i < len(toks) else ","
        if tok == "[" and i + 1 < len(toks) and toks[i + 1][1] == "[":
            i = skip_group(toks, i)  # an attribute
            continue
        if depth == 0 and angle == 0 and tok == ",":
            parts.append(toks[start:i if cut is None else cut])
            start, cut, initialiser = i + 1, None, False
        elif tok in ("(", "[", "{"):
            if depth == 0 and angle == 0 and cut is None and (tok == "[" or (i and toks[i - 1][1] == ")")):
                cut = i
            depth += 1
        elif tok in (")", "]", "}"):
            depth -= 1
        elif depth == 0 and tok == "=" and not angle:
            cut = i if cut is None else cut
            initialiser = True
        elif not initialiser and tok == "<":
            angle += 1
        elif not initialiser and tok in (">", ">>") and angle:
            angle = max(0, angle - (2 if tok == ">>" else 1))
        i += 1
    return [p for p in parts if p]


def is_const(words):
    if "constexpr" in words:
        return True
    angle, last_pointer = 0, -1
    for i, w in enumerate(words):
        if w == "<":
            angle += 1
        elif w in (">", ">>") and angle:
            angle = max(0, angle - (2 if w == ">>" else 1))
        elif angle == 0 and w in ("*", "&"):
            last_pointer = i
    return "const" in words[last_pointer + 1:]


def last_ident(toks):
    for t in reversed(toks):
        if t[0] == "ident":
            return t
    return None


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


# The planted faults of the checks' own tests.
TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PLANTED = {os.path.join(TESTS, "unity", "planted"), os.path.join(TESTS, "include_check", "planted")}


@functools.cache
def headers_of(folder):
    """Every header under a folder, build folders and the planted faults of
    the checks' own tests left out."""
    found = []
    for dirpath, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if not d.startswith(("build", "."))
                   and os.path.join(dirpath, d) not in PLANTED]
        found += [os.path.join(dirpath, f) for f in files if f.endswith(HEADER_SUFFIXES)]
    return found


def check(manifest):
    sources_of, headers = defaultdict(list), defaultdict(set)
    base = os.path.dirname(os.path.abspath(manifest))
    with open(manifest, encoding="utf-8") as f:
        for row in f:
            row = row.rstrip("\n")
            if row:
                target, path = row.split("\t")
                path = os.path.normpath(os.path.join(base, path)) + ("/" if path.endswith("/") else "")
                if path.endswith("/"):
                    headers[target].update(headers_of(path))
                else:
                    sources_of[target].append(path)
    scans = {}

    def scanned(path):
        if path not in scans:
            scans[path] = Scan(path)
        return scans[path]

    faults = []
    header_faults = set()
    for target, files in sorted(sources_of.items()):
        declared_in = defaultdict(list)   # unqualified name -> [(file, Name)]
        for path in sorted(headers[target]) + files:
            s = scanned(path)
            if path.endswith(HEADER_SUFFIXES):
                header_faults.update(f"{path}:{line}: {text}" for line, text in s.faults)
            else:
                faults += [f"{path}:{line}: {text}" for line, text in s.faults]
            for n in s.names:
                declared_in[n.name].append((path, n))
        for _, places in sorted(declared_in.items()):
            reported = set()
            for path, n in sorted(places, key=lambda place: qualified(place[1])):
                if not n.local or path.endswith(HEADER_SUFFIXES) or (path, n.scope) in reported:
                    continue
                # The names of this one's namespace and of those that enclose
                # it, which it hides, and the file-local ones of those it
                # encloses, which hide it.
                kin = [(p, o) for p, o in places if encloses(o.scope, n.scope) or
                       (encloses(n.scope, o.scope) and o.local and not p.endswith(HEADER_SUFFIXES))]
                if n.local == "const" and any(o.kind == "constant" and not o.local and o.scope == n.scope
                                              for _, o in kin):
                    continue  # the definition of an extern constant
                others = sorted({f"{p}:{o.line}" + ("" if o.scope == n.scope else f" as {qualified(o)}")
                                 for p, o in kin if p != path and (o.alias is None or o.alias != n.alias)})
                if others:
                    reported.add((path, n.scope))
                    faults.append(f"{path}:{n.line}: file-local {n.kind} {qualified(n)} is also declared in "
                                  f"{', '.join(others)} (target {target})")
    faults = sorted(header_faults) + faults
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) in files that join a unit: rename the file-local name, "
              "move the directive into a function, #undef the macro, or keep the file out of units "
              "(SKIP_UNITY_BUILD_INCLUSION).")
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(check(sys.argv[1]))
