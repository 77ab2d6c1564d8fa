// stylegen: writes a test style file, or a built-in resource library holding one. A definition
// given replaces the generated one; every image, icon, bitmap and cursor it names is drawn.
//   stylegen [--full] [--flat] [--definition FILE] [--overlay FILE]... [--font FILE] [--uncompressed]
//            [--builtin] OUTPUT
// An overlay is a small description: the attributes of its root and of the root's children replace
// those of the definition's root and of its children of the same names.
// With --default it writes the default style and its generated sources into the folder OUTPUT,
// from the repository's definition or the one given.
// --flat writes the drawing test style (every state a flat colour of its own).
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "DefaultStyle.h"
#include "StyleGen.h"
#include "core/YException.h"
#include "io/YAtomicFile.h"
#include "io/YStream.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: stylegen [--full] [--flat] [--definition FILE] [--overlay FILE]... [--font "
                         "FILE] [--uncompressed] "
                         "[--builtin] OUTPUT\n       stylegen --default [--definition FILE] FOLDER\n");
    return 2;
}

void SetAttributes(YXmlItem& target, const YXmlItem& source)
{
    for (int32_t i = 0; i < source.GetAttributeCount(); ++i) {
        const YAttribute& attribute = source.GetAttributeAt(i);
        target.SetAttribute(attribute.name, attribute.value);
    }
}

void ApplyOverlay(YXmlItem& definition, const std::string& path)
{
    YXmlItem overlay;
    overlay.LoadFromFile(YString::FromUtf8(path));
    SetAttributes(definition, overlay);
    for (int32_t i = 0; i < overlay.GetSubItemCount(); ++i) {
        const YXmlItem& child = *overlay.GetSubItem(i);
        SetAttributes(*definition.GetOrAddSubItem(child.GetName()), child);
    }
}

} // namespace

int main(int argc, char** argv)
{
    stylegen::Options options;
    bool builtin = false;
    bool defaultStyle = false;
    std::string definition;
    std::vector<std::string> overlays;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--full") {
            options.allStates = true;
        } else if (argument == "--flat") {
            options.flatColours = true;
        } else if (argument == "--uncompressed") {
            options.compressImages = false;
        } else if (argument == "--default") {
            defaultStyle = true;
        } else if (argument == "--builtin") {
            builtin = true;
        } else if (argument == "--definition" && i + 1 < argc) {
            definition = argv[++i];
        } else if (argument == "--overlay" && i + 1 < argc) {
            overlays.push_back(argv[++i]);
        } else if (argument == "--font" && i + 1 < argc) {
            options.fontPath = argv[++i];
        } else if (!argument.empty() && argument[0] != '-' && output.empty()) {
            output = argument;
        } else {
            return Usage();
        }
    }
    if (output.empty()) {
        return Usage();
    }
    try {
        if (defaultStyle) {
            stylegen::DefaultStyleOutput made;
            stylegen::MakeDefaultStyle(definition.empty() ? stylegen::DefaultDefinitionPath() : definition,
                                       made);
            stylegen::WriteDefaultStyle(made, output);
            return 0;
        }
        stylegen::StyleFile file(options);
        if (!definition.empty()) {
            file.Definition().LoadFromFile(YString::FromUtf8(definition));
        }
        for (const std::string& overlay : overlays) {
            ApplyOverlay(file.Definition(), overlay);
        }
        std::vector<uint8_t> bytes = file.Bytes();
        if (builtin) {
            bytes = stylegen::MakeBuiltinLibrary(bytes, true);
        }
        YAtomicFile target(YString::FromUtf8(output));
        target.GetStream().Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        target.Commit();
    } catch (const YException& error) {
        std::fprintf(stderr, "stylegen: %s\n", error.GetMessage().ToStdUtf8().c_str());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "stylegen: %s\n", error.what());
        return 1;
    }
    return 0;
}
