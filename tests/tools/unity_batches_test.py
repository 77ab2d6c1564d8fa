#!/usr/bin/env python3
"""Checks which names the batch generator reads from a source and how it groups sources."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
import unity_batches  # noqa: E402


def facts(code):
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as f:
        f.write(code)
    try:
        return unity_batches.facts_of(f.name)
    finally:
        os.unlink(f.name)


class DeclaredNames(unittest.TestCase):
    def test_namespace_scope_declarations(self):
        cases = [
            ("namespace { constexpr int OneLine = 1, TwoLines = 2; }", {"OneLine", "TwoLines"}),
            ("namespace { std::atomic<int> serial{1}; }", {"serial"}),
            ("namespace { const std::map<std::string, int> cache{{\"a\", 1}}; }", {"cache"}),
            ("namespace { const char* const Names[] = {\"a\", \"b\"}; }", {"Names"}),
            ("namespace { enum Bits : int { EnabledBit = 1, PressedBit }; }", {"Bits", "EnabledBit", "PressedBit"}),
            ("TEST(Strings, Empty) { int inside = 1; }\nTEST_F(Fixture, Runs) {}", {"Strings_Empty_Test", "Fixture_Runs_Test"}),
            ("namespace { enum class Scoped { Inside }; }", {"Scoped"}),
            ("namespace { namespace T = YTexts::Installer; using Line = std::pair<int, int>; }", {"T", "Line"}),
            ("namespace { struct Wrapping : Base<int, long> { int member; } wrapping; }", {"Wrapping", "wrapping"}),
            ("namespace { void (*Handler)(int) = nullptr; }", {"Handler"}),
            ("namespace { bool operator==(const A&, const A&) { return true; } }", {"operator=="}),
            ("namespace { template <typename U, int N = 3> U Saturate(U v) noexcept { return v; } }",
             {"Saturate"}),
            ("[[nodiscard]] static int ReadNumber(const char* p) { int local = 0; return local; }", {"ReadNumber"}),
            ("__attribute__((init_priority(101))) Globals globals;", {"globals"}),
            ("namespace y::detail { int Helper(int); }", {"Helper"}),
            ("namespace { auto Pick = [](int a) { int inner = a; return inner; }; }", {"Pick"}),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(facts(code).names, expected)

    def test_a_using_declaration_is_kept_with_what_it_names(self):
        found = facts("namespace { using YKeyCodes::Down; }")
        self.assertEqual((found.names, found.using_declarations), (set(), {"Down": "YKeyCodes::Down"}))

    def test_members_forward_declarations_and_literals_declare_nothing(self):
        code = """
            struct Forward;
            YClass::YClass(int a) : m_a(a), m_b(a) {}
            YClass::~YClass() = default;
            YString& YString::operator=(const char* text) { int x = 0; return *this; }
            int YClass::Method() const { const char* brace = "{"; char c = '{'; return 1'000; }
            const char* raw = R"x({ int Hidden = 1; )x";
            // namespace { int Commented; }
            /* namespace { int
               AlsoCommented; } */
        """
        self.assertEqual(facts(code).names, {"raw"})

    def test_what_outlives_a_file_keeps_it_alone(self):
        cases = [
            ("#define STEP(a) (a)\nint x = STEP(1);", True),
            ("#define STEP(a) (a)\nint x = STEP(1);\n#undef STEP", False),
            ("#undef None", True),
            ("using namespace std::chrono;", True),
            ("void f() { using namespace std; }", False),
            ("#pragma GCC diagnostic ignored \"-Wshadow\"", True),
            ("#pragma once", False),
        ]
        for code, leaks in cases:
            with self.subTest(code=code):
                self.assertEqual(bool(facts(code).leaks), leaks)


class Batches(unittest.TestCase):
    def run_batches(self, files, size=8, sources=None):
        with tempfile.TemporaryDirectory() as root:
            for name, code in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(root, name), "w") as f:
                    f.write(code)
            out = os.path.join(root, "unity")
            lines = subprocess.run([sys.executable, os.path.join(TOOLS, "unity_batches.py"), root, out,
                                    str(size)] + list(sources or files), check=True, capture_output=True,
                                   text=True).stdout.split("\n")
            result = []
            for line in filter(None, lines):
                kind, path = line.split(" ", 1)
                if kind == "alone":
                    result.append([path])
                else:
                    with open(path) as f:
                        result.append([member.split('"')[1] for member in f.read().split("\n") if member])
            return sorted(result)

    def test_a_file_using_a_name_declared_in_a_batch_goes_into_another(self):
        files = {
            "a/A.cpp": "namespace { int Widen(char c) { return c; } }",
            "a/B.cpp": "namespace { int Other() { return 1; } }",
            "a/C.cpp": "int f(long v) { return Widen(v); }",
            "a/D.cpp": "int g() { return 2; }",
        }
        self.assertEqual(self.run_batches(files), [["a/A.cpp", "a/B.cpp", "a/D.cpp"], ["a/C.cpp"]])

    def test_batches_stay_in_one_folder_and_within_their_size(self):
        files = {"a/A.cpp": "", "a/B.cpp": "", "a/C.cpp": "", "b/D.cpp": "", "b/E.cpp": ""}
        self.assertEqual(self.run_batches(files, size=2),
                         [["a/A.cpp", "a/B.cpp"], ["a/C.cpp"], ["b/D.cpp", "b/E.cpp"]])

    def test_a_using_directive_declares_what_its_namespace_holds(self):
        files = {
            "a/Support.h": "namespace helpers { inline int Widen(char c) { return c; } }",
            "a/A.cpp": "#include \"Support.h\"\nnamespace { using namespace helpers; }",
            "a/B.cpp": "int g() { return 2; }",
            "a/C.cpp": "int f(long v) { return Widen(v); }",
            "a/D.cpp": "namespace { using namespace unknown; }",
            "a/E.cpp": "",
        }
        sources = {name: code for name, code in files.items() if name.endswith(".cpp")}
        self.assertEqual(self.run_batches(files, sources=sources),
                         [["a/A.cpp", "a/B.cpp", "a/E.cpp"], ["a/C.cpp"], ["a/D.cpp"]])

    def test_the_same_using_declaration_shares_a_batch_and_another_entity_does_not(self):
        files = {
            "a/A.cpp": "namespace { using support::Window; }",
            "a/B.cpp": "namespace { using support::Window; }\nvoid b(Window&);",
            "a/C.cpp": "namespace { struct Window {}; }",
            "a/D.cpp": "namespace { using other::Window; }",
        }
        self.assertEqual(self.run_batches(files), [["a/A.cpp", "a/B.cpp"], ["a/C.cpp"], ["a/D.cpp"]])

    def test_a_file_including_xlib_is_compiled_alone(self):
        files = {"a/Walk.h": "#include <X11/Xlib.h>\n", "a/A.cpp": "", "a/B.cpp": "#include \"Walk.h\"\n",
                 "a/C.cpp": ""}
        sources = {name: code for name, code in files.items() if name.endswith(".cpp")}
        self.assertEqual(self.run_batches(files, sources=sources), [["a/A.cpp", "a/C.cpp"], ["a/B.cpp"]])

    def test_a_file_leaving_a_macro_defined_is_compiled_alone(self):
        files = {"a/A.cpp": "", "a/B.cpp": "#define STEP 1\n", "a/C.cpp": ""}
        self.assertEqual(self.run_batches(files), [["a/A.cpp", "a/C.cpp"], ["a/B.cpp"]])


if __name__ == "__main__":
    unittest.main()
