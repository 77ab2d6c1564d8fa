// Exact texts of the XML documents: messages, the declaration and the entity table, shared by
// the code and the tests.
#pragma once

namespace XmlTexts {

// Item tree. Passed through YTranslate with an empty context before "{0}" is filled.
constexpr const char* RequiredAttributeMissing = "Could not find required attribute ({0}).";
constexpr const char* RequiredSubItemMissing = "Could not find required subitem ({0}).";
// Thrown untranslated.
constexpr const char* NoCachedAttribute =
    "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.";
constexpr const char* NoCachedSubItem =
    "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.";
constexpr const char* IteratorNotInitialized = "XML item iterator has not been initialized.";

// Reader. A syntax failure (code 256) is the translation of InvalidFileContents directly
// followed by the translation of one of the texts after it.
constexpr const char* InvalidFileContents = "Invalid file contents. ";
constexpr const char* NoElementName = "No element name found.";
constexpr const char* InvalidElementFinishing = "Invalid element finishing sequence.";
constexpr const char* SpecialCharacterForAttribute = "Special character found where attribute expected.";
constexpr const char* InvalidSpecialElement = "Invalid special element sequence.";
constexpr const char* InvalidCharacterForAttribute = "Invalid character found where attribute expected.";
constexpr const char* InvalidClosingSyntax = "Invalid closing element syntax.";
constexpr const char* NoEndingDelimiter = "No ending delimiter found.";
constexpr const char* InvalidClosingName = "Invalid closing element name.";
// Our own texts: documents beyond the caps of the settings ("{0}" is the cap).
constexpr const char* NestedTooDeeply = "Elements are nested deeper than {0} levels.";
constexpr const char* TooManyElements = "The document has more than {0} elements.";
constexpr const char* TooManyAttributes = "An element has more than {0} attributes.";
// Translated, code 0.
constexpr const char* TextOutsideElement = "Text outside of any element.";
constexpr const char* NoElements = "The XML does not contain any elements.";

// Writer. Translated, code 0.
constexpr const char* EmptyElementName = "XML entity cannot have empty name.";
constexpr const char* DeclarationStart = "<?xml version=\"1.0\" encoding=\"";
constexpr const char* DeclarationEnd = "\"?>";

// The encoding every document is read with until it declares another.
constexpr const char* DefaultEncoding = "utf-8";

// Byte content. Thrown untranslated, code 0, when deflated content holds fewer bytes than asked.
constexpr const char* ValueFormatIncorrect = "Value doesn't have correct format.";
// The attribute that carries an array element kept as a sub-item.
constexpr const char* ValueAttribute = "value";

// Typed values: the default name, the definition's attributes and the unit texts.
constexpr const char* DefaultValueName = "value";
constexpr const char* DefaultNumberFormat = "{0}";
constexpr const char* PitchFormat = "{0;+.02}";
constexpr const char* SmallPercentText = "{0.2}%";
constexpr const char* PercentText = "{0.1}%";
constexpr const char* ZeroDegreesText = "0{0} (0%)";
constexpr const char* DegreesText = "{0}{1} ({2.1}%)";
constexpr const char* ZeroHertzText = "0 Hz";
constexpr const char* HertzText4 = "{0;.4} Hz";
constexpr const char* HertzText2 = "{0;.2} Hz";
constexpr const char* HertzText1 = "{0;.1} Hz";
constexpr const char* HertzText = "{0} Hz";
constexpr const char* KiloHertzText = "{0;.1} kHz";
constexpr const char* KiloHertzMarker = "kHz";
constexpr const char* SilenceText = "silence";
constexpr const char* SmallDecibelText = "{0;.2} dB";
constexpr const char* DecibelText = "{0;.1} dB";
constexpr const char* CenterText = "center";
constexpr const char* PanLeftText = "{0}% left";
constexpr const char* PanRightText = "{0}% right";
constexpr const char* ZeroTimeText = "0 ms";
constexpr const char* MillisecondsSuffix = " ms";
constexpr const char* ShapeBlendText = "{0}% {1}, {2}% {3}";

} // namespace XmlTexts
