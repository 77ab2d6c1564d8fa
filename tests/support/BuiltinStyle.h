// The program's built-in default style, loaded from the built-in resource library the program
// carries and parsed.
#pragma once

#include <string>

#include "core/YException.h"
#include "io/YBuiltinResources.h"
#include "io/YMemoryStream.h"
#include "io/YResourceLibrary.h"
#include "styles/YTexturedStyle.h"

class BuiltinStyle
{
public:
    BuiltinStyle()
    {
        YMemoryStream memory;
        memory.Attach(YBuiltinResourceImage, YBuiltinResourceImageSize);
        library.LoadFromMemory(memory);
        style.LoadResourceFile(library.FindResource("ystyle").OpenContent());
        try {
            style.ParseDefinition(nullptr);
        } catch (const YException& e) {
            parseFailure = e.GetMessage().ToStdUtf8();
        }
    }

    // The style's images are read from the library.
    YResourceLibrary library;
    YTexturedStyle style;
    // Empty when the definition parsed.
    std::string parseFailure;
};
