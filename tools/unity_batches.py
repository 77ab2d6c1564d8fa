#!/usr/bin/env python3
"""Groups the library's sources into batches compiled as one file each, safely.

In a batch, every unnamed namespace is one namespace, and what a file declares at namespace scope,
the macros it leaves defined and its using-directives are seen by the files after it. Two helpers
of the same name with different parameters would then overload each other without an error, and a
helper could join the overloads a later file calls from a header. So a file joins a batch only if
it uses none of the names that the files already in it declare at namespace scope; a file that
leaves a macro defined, undefines one it did not define or sets a pragma is compiled alone. A
using-directive at namespace scope brings the names that the namespace declares in the headers the
file includes (found below the file's folder and the include roots) into the files after it: those
count as declared by the file, and a namespace that cannot be read there keeps the file alone, as
does including Xlib, whose macros would reach the files after it. A GoogleTest TEST(Suite, Name)
declares Suite_Name_Test.

The names are read with a small tokenizer that errs on the side of finding too many: a name found
by mistake only splits a batch.

  unity_batches.py [--include-root DIR]... SOURCE_ROOT OUTPUT_DIR BATCH_SIZE FILE...
                                                                (FILEs relative to SOURCE_ROOT)
  unity_batches.py --names FILE                                 (prints what one file declares)

Writes the batch files into OUTPUT_DIR (only when their content changes) and prints, one a line,
"batch <path>" for each batch and "alone <file>" for each file compiled by itself.
"""
import os
import re
import sys

KEYWORDS = set("""
alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t class concept
const consteval constexpr constinit const_cast continue co_await co_return co_yield decltype default
delete do double dynamic_cast else enum explicit export extern false final float for friend goto if
inline int long mutable namespace new noexcept not nullptr operator override private protected
public register reinterpret_cast requires return short signed sizeof static static_assert
static_cast struct switch template this thread_local throw true try typedef typeid typename union
unsigned using virtual void volatile wchar_t while
""".split())

# GoogleTest's macros that declare a test or a suite at namespace scope.
TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P", "TYPED_TEST_SUITE", "TYPED_TEST_SUITE_P",
               "INSTANTIATE_TEST_SUITE_P", "INSTANTIATE_TYPED_TEST_SUITE_P", "REGISTER_TYPED_TEST_SUITE_P"}
SUITE_MACROS = {"TYPED_TEST_SUITE", "TYPED_TEST_SUITE_P", "INSTANTIATE_TEST_SUITE_P",
                "INSTANTIATE_TYPED_TEST_SUITE_P", "REGISTER_TYPED_TEST_SUITE_P"}

ATTRIBUTE_WORDS = {"__attribute__", "__declspec", "alignas", "decltype", "noexcept"}

TOKEN = re.compile(r"""
    (?P<ident>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<number>\.?[0-9](?:[0-9A-Za-z_.']|[eEpP][+-])*)
  | (?P<punct>::|->|<<=|>>=|<=>|==|!=|<=|>=|&&|\|\||\+\+|--|[-+*/%^&|~!=<>?:;,.(){}\[\]#])
""", re.VERBOSE)


# Where a comment or a literal may start; the text between two of these is copied as it is.
LITERAL_OR_COMMENT = re.compile(r"""//|/\*|R"|["']""")
# A string's or a character's inside: a backslash escapes the character after it.
LITERAL_INSIDE = {c: re.compile(r"(?:[^%s\\]|\\.)*" % c, re.S) for c in "\"'"}


def strip_comments_and_literals(text):
    """Blanks out comments and the insides of string and character literals (raw strings too)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        m = LITERAL_OR_COMMENT.search(text, i)
        if m is None:
            out.append(text[i:])
            break
        start = m.start()
        out.append(text[i:start])
        i = start
        mark = m.group()
        if mark == "//":
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif mark == "/*":
            j = text.find("*/", i + 2)
            out.append(" " + "\n" * text.count("\n", i, n if j < 0 else j))
            i = n if j < 0 else j + 2
        elif mark == 'R"' and not (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')
                                   or text[i - 1] in "uU8L"):
            out.append("R")  # a name ending in R before a plain string
            i += 1
        elif mark == 'R"':
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            if end < 0:
                raise ValueError("unterminated raw string")
            out.append('""')
            out.append("\n" * text.count("\n", i, end))
            i = end + len(delimiter) + 2
        elif mark == "'" and starts_number(text, i):  # a digit separator
            out.append(mark)
            i += 1
        else:
            j = LITERAL_INSIDE[mark].match(text, i + 1).end()
            out.append(mark + mark)
            i = j + 1 if j < n and text[j] == mark else n  # unterminated: to the end
    return "".join(out)


def starts_number(text, i):
    """Whether the token that text[i] continues is a number (then a quote in it separates digits)."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] in "_.'"):
        j -= 1
    return j < i and text[j].isdigit()


def join_continued_lines(text):
    return re.sub(r"\\\n", " ", text)


class FileFacts:
    def __init__(self):
        self.names = set()
        self.identifiers = set()  # every name the file uses
        self.leaks = []  # why the file cannot share a batch
        self.used_namespaces = []  # using-directives at namespace scope
        self.using_declarations = {}  # "using a::X;" at namespace scope: X -> a::X
        self.includes = []  # the quoted includes
        self.includes_xlib = False


DIRECTIVE_START = re.compile(r"\s*#")
DIRECTIVE = re.compile(r"\s*#\s*(\w+)\s*(\w*)")


def preprocessor_facts(lines, facts):
    defined = []
    undefined = set()
    for line in lines:
        m = DIRECTIVE.match(line)
        if not m:
            continue
        directive, name = m.group(1), m.group(2)
        if directive == "define":
            defined.append(name)
        elif directive == "undef":
            if name in defined:
                undefined.add(name)
            else:
                facts.leaks.append("undefines " + name)
        elif directive == "pragma" and name != "once":
            facts.leaks.append("pragma " + name)
    for name in defined:
        if name not in undefined:
            facts.leaks.append("leaves macro " + name + " defined")


def tokens_of(code):
    """(kind, text) of each token: "ident", "number" or "punct"."""
    return [("ident", ident) if ident else ("number", number) if number else ("punct", punct)
            for ident, number, punct in TOKEN.findall(code)]


def declared_names(code, facts, toks=None):
    """Names declared at namespace scope (in any namespace, named or not); toks: the code's tokens
    when they are at hand."""
    if toks is None:
        toks = tokens_of(code)
    # Brace stack entries: "ns" (namespace or extern "C": its contents are at namespace scope),
    # "enum" (unscoped enum: its enumerators are namespace-scope names) or "other".
    stack = []
    i = 0
    n = len(toks)

    def at_namespace_scope():
        return all(kind == "ns" for kind in stack)

    def skip_balanced(j, opening, closing):
        depth = 0
        while j < n:
            v = toks[j][1]
            if v in opening:
                depth += 1
            elif v in closing:
                depth -= 1
                if depth == 0:
                    return j + 1
            j += 1
        return j

    while i < n:
        kind, value = toks[i]
        if value == "}":
            if stack:
                stack.pop()
            i += 1
            continue
        if stack and stack[-1] == "enum":
            # Enumerators: a name right after "{" or "," and followed by "=", "," or "}".
            if kind == "ident" and toks[i - 1][1] in "{," and i + 1 < n and toks[i + 1][1] in ("=", ",", "}"):
                facts.names.add(value)
            if value == "{":
                stack.append("other")
            i += 1
            continue
        if not at_namespace_scope():
            if value == "{":
                stack.append("other")
            i += 1
            continue
        # One declaration at namespace scope, up to ";" or its own "{".
        if value in (";", "{"):
            if value == "{":
                stack.append("other")
            i += 1
            continue
        if value == "namespace":
            j = i + 1
            name_parts = []
            while j < n and (toks[j][0] == "ident" or toks[j][1] == "::"):
                name_parts.append(toks[j][1])
                j += 1
            if j < n and toks[j][1] == "=":
                facts.names.add(name_parts[0])  # namespace alias
                while j < n and toks[j][1] != ";":
                    j += 1
                i = j + 1
                continue
            if j < n and toks[j][1] == "{":
                stack.append("ns")
                i = j + 1
                continue
            i = j
            continue
        if value == "extern" and i + 2 < n and toks[i + 1][1] in ('""',) and toks[i + 2][1] == "{":
            stack.append("ns")
            i += 3
            continue
        if value == "using":
            j = i + 1
            if j < n and toks[j][1] in ("namespace", "enum"):
                k = j + 1
                while k < n and toks[k][1] != ";":
                    k += 1
                target = "".join(value for _, value in toks[j + 1:k]).lstrip(":")
                if toks[j][1] == "namespace" and target and not target.startswith("std"):
                    facts.used_namespaces.append(target)
                else:
                    facts.leaks.append("using " + toks[j][1] + " at namespace scope")
                i = k + 1
                continue
            # "using X = ...;" declares X; "using a::b::X;" brings X in.
            last = None
            while j < n and toks[j][1] not in (";", "="):
                if toks[j][0] == "ident":
                    last = toks[j][1]
                j += 1
            if j < n and toks[j][1] == "=":
                facts.names.add(toks[i + 1][1])
            elif last:
                # Declared again for the same entity it is no conflict.
                facts.using_declarations[last] = "".join(value for _, value in toks[i + 1:j]).lstrip(":")
            while j < n and toks[j][1] != ";":
                j += 1
            i = j + 1
            continue
        if value in TEST_MACROS and i + 1 < n and toks[i + 1][1] == "(":
            # TEST(Suite, Name) { ... } declares the class Suite_Name_Test.
            close = skip_balanced(i + 1, ("(",), (")",))
            arguments = [value for kind, value in toks[i + 2:close - 1] if kind == "ident"]
            if len(arguments) >= 2:
                facts.names.add(arguments[0] + "_" + arguments[1] + "_Test")
            if value in SUITE_MACROS and arguments:
                facts.names.add(arguments[0])
            i = close
            if i < n and toks[i][1] == "{":
                i = skip_balanced(i, ("{",), ("}",))
            continue
        i = declaration(toks, i, facts, stack, skip_balanced)


def declaration(toks, i, facts, stack, skip_balanced):
    """Reads one declaration starting at i at namespace scope; returns where it ends."""
    n = len(toks)
    angle = 0
    collecting = True  # false after a function's parameters
    tag_keyword = None
    function_tail = False  # in a constructor's initializer list
    while i < n:
        kind, value = toks[i]
        following = toks[i + 1][1] if i + 1 < n else ""
        previous = toks[i - 1][1] if i > 0 else ""
        if value == "template" and following == "<":
            i = skip_angles(toks, i + 1)
            continue
        if value in ("struct", "class", "union", "enum"):
            tag_keyword = value
            j = i + 1
            if value == "enum" and j < n and toks[j][1] in ("class", "struct"):
                tag_keyword = "enum class"
                j += 1
            while j < n and toks[j][1] == "[":  # attributes
                j = skip_balanced(j, "[", "]")
            if j < n and toks[j][0] == "ident":
                name = toks[j][1]
                after = toks[j + 1][1] if j + 1 < n else ""
                if after == ";" and j == i + 1 + (tag_keyword == "enum class"):
                    return j + 2  # a forward declaration
                if after != "::":
                    facts.names.add(name)
            i = j
            continue
        if value == "{":
            if tag_keyword is None and collecting and angle == 0 and toks[i - 1][0] == "ident" \
                    and previous not in KEYWORDS and toks[i - 2][1] not in ("::", "~"):
                facts.names.add(previous)  # a variable initialized with braces
                i = skip_balanced(i, "{", "}")
                continue
            stack.append("enum" if tag_keyword in ("enum",) and collecting else "other")
            return i + 1
        if value == ";":
            return i + 1
        if value in ("(", "["):
            declarator = toks[i - 1][0] == "ident" and previous not in KEYWORDS \
                and previous not in ATTRIBUTE_WORDS
            if collecting and angle == 0 and declarator and (i - 2 < 0 or toks[i - 2][1] not in ("::", "~")):
                facts.names.add(previous)
            is_call = value == "("
            end = skip_balanced(i, "([", ")]")
            if is_call and collecting and angle == 0 and not declarator:
                # "void (*Handler)(int)": a name in parentheses, after a pointer or reference mark.
                for j in range(i + 1, end - 1):
                    if toks[j][0] == "ident" and toks[j + 1][1] in (")", "[") and toks[j - 1][1] in ("*", "&", "&&"):
                        facts.names.add(toks[j][1])
            i = end
            if is_call and collecting and angle == 0 and declarator:
                collecting = False  # a function's qualifiers and trailing return type follow
            continue
        if value == "operator" and angle == 0:
            j = i + 1
            symbol = []
            while j < n and toks[j][1] != "(":
                symbol.append(toks[j][1])
                j += 1
            if j + 1 < n and toks[j + 1][1] == ")" and not symbol:
                symbol = ["()"]
                j += 2
            if collecting and previous != "::":
                facts.names.add("operator" + "".join(symbol))
            i = skip_balanced(j, "([", ")]")
            collecting = False
            continue
        if value == "=":
            if collecting and angle == 0 and toks[i - 1][0] == "ident" and previous not in KEYWORDS \
                    and (i - 2 < 0 or toks[i - 2][1] != "::"):
                facts.names.add(previous)
            # Skip the initializer up to "," or ";" outside brackets.
            i = skip_initializer(toks, i + 1, skip_balanced)
            collecting = True
            continue
        if value == ",":
            if collecting and angle == 0 and toks[i - 1][0] == "ident" and previous not in KEYWORDS:
                facts.names.add(previous)
            if angle == 0 and not function_tail:
                collecting = True
            i += 1
            continue
        if value == "<" and collecting:
            angle += 1
        elif value == ">" and angle > 0:
            angle -= 1
        elif value == ">>" and angle > 0:
            angle = max(0, angle - 2)
        elif value == ":" and not collecting and angle == 0:
            function_tail = True
        elif value == ":" and tag_keyword and angle == 0:
            # A base list or an enum's underlying type: runs to the "{".
            j = i
            while j < n and toks[j][1] not in ("{", ";"):
                j += 1
            i = j
            continue
        if kind == "ident" and following == ";" and collecting and angle == 0 and value not in KEYWORDS \
                and previous != "::":
            facts.names.add(value)
        i += 1
    return i


def skip_angles(toks, i):
    depth = 0
    n = len(toks)
    while i < n:
        v = toks[i][1]
        if v == "<":
            depth += 1
        elif v == ">":
            depth -= 1
        elif v == ">>":
            depth -= 2
        elif v in ("(", "["):
            j = i
            inner = 0
            while j < n:
                if toks[j][1] in ("(", "["):
                    inner += 1
                elif toks[j][1] in (")", "]"):
                    inner -= 1
                    if inner == 0:
                        break
                j += 1
            i = j
        i += 1
        if depth <= 0:
            return i
    return i


def skip_initializer(toks, i, skip_balanced):
    n = len(toks)
    while i < n:
        v = toks[i][1]
        if v in ("(", "["):
            i = skip_balanced(i, "([", ")]")
            continue
        if v == "{":
            i = skip_balanced(i, "{", "}")
            continue
        if v in (",", ";"):
            return i
        i += 1
    return i


def facts_of(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    code = join_continued_lines(strip_comments_and_literals(text))
    facts = FileFacts()
    lines = code.split("\n")
    preprocessor_facts(lines, facts)
    for line in text.split("\n"):
        m = INCLUDE.match(line)
        if m and m.group(1) == '"':
            facts.includes.append(m.group(2))
        elif m and m.group(2).startswith("X11/"):
            facts.includes_xlib = True
    without_directives = "\n".join("" if DIRECTIVE_START.match(line) else line for line in lines)
    toks = tokens_of(without_directives)
    declared_names(without_directives, facts, toks)
    facts.identifiers = {value for kind, value in toks if kind == "ident"}
    return facts


def namespace_names(code, namespace):
    """Names that the blocks of the namespace declare at their scope."""
    facts = FileFacts()
    last = namespace.split("::")[-1]
    for m in re.finditer(r"\bnamespace\s+(?:\w+\s*::\s*)*" + re.escape(last) + r"\s*\{", code):
        depth, j = 0, m.end() - 1
        while j < len(code):
            if code[j] == "{":
                depth += 1
            elif code[j] == "}":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        declared_names(code[m.end():j], facts)
    return facts.names


INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]', re.M)


class Headers:
    """The quoted headers a file includes, found beside it or below the include roots; each read
    once, and its code without comments and literals made only when a namespace is looked for."""

    def __init__(self, roots):
        self.roots = roots
        self.text = {}
        self.code = {}
        self.included = {}
        self.resolved = {}

    def resolve(self, name, folder):
        key = (name, folder)
        if key not in self.resolved:
            self.resolved[key] = None
            for base in [folder] + self.roots:
                path = os.path.normpath(os.path.join(base, name))
                if os.path.isfile(path):
                    self.resolved[key] = path
                    break
        return self.resolved[key]

    def includes(self, header):
        if header not in self.included:
            with open(header, encoding="utf-8") as f:
                self.text[header] = f.read()
            self.included[header] = INCLUDE.findall(self.text[header])
        return self.included[header]

    def closure(self, path, facts):
        """(the headers below the file, whether one of them includes Xlib)."""
        seen, pending, xlib = [], [(name, os.path.dirname(path)) for name in facts.includes], facts.includes_xlib
        while pending:
            name, folder = pending.pop()
            header = self.resolve(name, folder)
            if header is None or header in seen:
                continue
            seen.append(header)
            for kind, included in self.includes(header):
                if kind == '"':
                    pending.append((included, os.path.dirname(header)))
                elif included.startswith("X11/"):
                    xlib = True
        return seen, xlib

    def namespace_code(self, header, namespace):
        """The header's code when it opens the namespace, else None."""
        if not re.search(r"\bnamespace\s+(?:\w+\s*::\s*)*" + re.escape(namespace) + r"\s*\{", self.text[header]):
            return None
        if header not in self.code:
            code = join_continued_lines(strip_comments_and_literals(self.text[header]))
            self.code[header] = "\n".join("" if DIRECTIVE_START.match(line) else line
                                         for line in code.split("\n"))
        return self.code[header]

    def exposed(self, path, facts):
        """What the file's using-directives bring into the files after it, by namespace (None when
        a namespace cannot be read), and whether it includes Xlib."""
        headers, xlib = self.closure(path, facts)
        exposed = {}
        for namespace in facts.used_namespaces:
            last = namespace.split("::")[-1]
            found = [code for code in (self.namespace_code(header, last) for header in headers) if code is not None]
            if not found:
                return None, xlib
            exposed[namespace] = set().union(*(namespace_names(code, namespace) for code in found))
        return exposed, xlib


def write_if_changed(path, content):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


def main(argv):
    if len(argv) == 3 and argv[1] == "--names":
        facts = facts_of(argv[2])
        for name in sorted(facts.names):
            print(name)
        for leak in facts.leaks:
            print("! " + leak)
        return 0
    arguments, roots = argv[1:], []
    while arguments and arguments[0] == "--include-root":
        roots.append(os.path.abspath(arguments[1]))
        arguments = arguments[2:]
    root, out_dir, size, files = arguments[0], arguments[1], int(arguments[2]), arguments[3:]
    headers = Headers([os.path.abspath(root)] + roots)
    os.makedirs(out_dir, exist_ok=True)
    # (folder, [files], the names the files declare, what their using-directives bring by namespace,
    # their using-declarations)
    batches = []

    def clashes(facts, names, exposed, declared_using):
        # Names that a namespace or a using-declaration brings in are the same entities to a file
        # that brings them in too.
        return facts.identifiers & names or any(
            facts.identifiers & brought for namespace, brought in exposed.items()
            if namespace not in facts.used_namespaces) or any(
            name in facts.identifiers and facts.using_declarations.get(name) != target
            for name, target in declared_using.items())

    # A file joins the first batch of its folder that has room and declares none of the names it
    # uses; neighbours that clash may still share a batch with others.
    for relative in files:
        folder = os.path.dirname(relative)
        path = os.path.join(root, relative)
        facts = facts_of(path)
        exposed, xlib = headers.exposed(path, facts)
        if exposed is None:
            facts.leaks.append("using a namespace that its headers do not show")
        if xlib:
            facts.leaks.append("includes Xlib")
        if facts.leaks:
            batches.append((folder, [relative], None, None, None))
            continue
        for batch_folder, members, names, brought, declared_using in batches:
            if batch_folder == folder and names is not None and len(members) < size \
                    and not clashes(facts, names, brought, declared_using):
                members.append(relative)
                names |= facts.names
                for namespace, more in exposed.items():
                    brought.setdefault(namespace, set()).update(more)
                declared_using.update(facts.using_declarations)
                break
        else:
            batches.append((folder, [relative], set(facts.names), {k: set(v) for k, v in exposed.items()},
                            dict(facts.using_declarations)))

    numbers = {}
    for folder, members, *_ in batches:
        if len(members) == 1:
            print("alone " + members[0])
            continue
        number = numbers.get(folder, 0)
        numbers[folder] = number + 1
        path = os.path.join(out_dir, "%s_%d.cpp" % (folder.replace("/", "_"), number))
        write_if_changed(path, "".join('#include "%s"\n' % m for m in members))
        print("batch " + path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
