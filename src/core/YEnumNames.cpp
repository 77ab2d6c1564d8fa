// Name arrays and parsers of the stored enumerations. Each enumeration's table is built
// the first time one of its names is parsed (a function-local static, so building is
// thread-safe) and only read afterwards.
#include "core/YEnumNames.h"

#include <iterator>

#include "core/CoreTexts.h"
#include "core/YEnumNameTable.h"
#include "core/YException.h"
#include "core/YFormatter.h"

namespace {

// Turns stored names back into the numbers of their enumerations. A parser takes a text and,
// unless it is empty, looks it up in a YEnumNameTable built from one name array; the position
// found is the result. The template parameter is a reference to the array itself, so each array
// has its own instantiation of TableOf and with it its own static table. Parsers that go through
// ParseSilently fall back to 0 on failure, while those for bitmap fill, color op and alignment
// raise a YException through ThrowUnknownName. The order of the strings is therefore data, since
// it fixes the number each name stands for.
template <auto& Names> const YEnumNameTable<static_cast<int>(std::size(Names))>& TableOf()
{
    // std::size reads the declared bound of the array, so the table size is a compile-time
    // constant: YThreadPriorityNames gives YEnumNameTable<7>. The static lifetime is what makes it
    // valid to return a reference, and the type here has to match the return type above, cast
    // included.
    static const YEnumNameTable<static_cast<int>(std::size(Names))> table(Names);
    return table;
}

// An empty or unknown name gives 0, the value of the first name.
template <auto& Names> int32_t ParseSilently(const YString& text)
{
    // An empty text leaves before TableOf is reached, so it neither builds the table nor depends
    // on how Find treats an empty key.
    if (text.IsEmpty()) {
        return 0;
    }
    // Passing the array on as a template argument selects the table of the calling parser, so the
    // same word can stand in several arrays with different positions. "Center" is 1 in
    // YHorizontalObjectLayoutNames and belongs to no entry of YBitmapFillNames.
    int32_t index = TableOf<Names>().Find(text);
    // A negative index means no match and is folded into 0, so the result cannot tell a miss from
    // the first name: with YThreadPriorityNames, "Idle" and a misspelt word both come back as 0. A
    // caller that has to tell them apart must look at the text itself.
    return index >= 0 ? index : 0;
}

// Shared failure path of the three strict parsers, which have already returned for an empty text,
// so the message has a name to show. The noreturn attribute tells the compiler that control does
// not come back; a change that let this function return would be undefined behaviour.
[[noreturn]] void ThrowUnknownName(const char* message, const YString& text)
{
    // The message is wrapped in a YString, the rejected text is streamed into the formatter, and
    // the finished string becomes the second argument of the exception.
    throw YException(YString(), (YFormatter(YString(message)) << text).ToString(), 0);
}

} // namespace

// Six names stand in a row, so a position is quick to work out: the row that opens with "German"
// is the eighth and starts at 7 * 6 = 42. "Nynorsk" comes last, at 141, out of alphabetical order.
// Moving it up behind "Norwegian" at 85 would push "Occitan" from 86 to 87 and renumber the
// languages after it too.
const char* const YLocaleLanguageNames[142] = {
    "Default",     "C",          "Abkhazian",   "Afan",      "Afar",          "Afrikaans",
    "Albanian",    "Amharic",    "Arabic",      "Armenian",  "Assamese",      "Aymara",
    "Azerbaijani", "Bashkir",    "Basque",      "Bengali",   "Bhutani",       "Bihari",
    "Bislama",     "Breton",     "Bulgarian",   "Burmese",   "Byelorussian",  "Cambodian",
    "Catalan",     "Chinese",    "Corsican",    "Croatian",  "Czech",         "Danish",
    "Dutch",       "English",    "Esperanto",   "Estonian",  "Faroese",       "Fiji",
    "Finnish",     "French",     "Frisian",     "Gaelic",    "Galician",      "Georgian",
    "German",      "Greek",      "Greenlandic", "Guarani",   "Gujarati",      "Hausa",
    "Hebrew",      "Hindi",      "Hungarian",   "Icelandic", "Indonesian",    "Interlingua",
    "Interlingue", "Inuktitut",  "Inupiak",     "Irish",     "Italian",       "Japanese",
    "Javanese",    "Kannada",    "Kashmiri",    "Kazakh",    "Kinyarwanda",   "Kirghiz",
    "Korean",      "Kurdish",    "Kurundi",     "Laothian",  "Latin",         "Latvian",
    "Lingala",     "Lithuanian", "Macedonian",  "Malagasy",  "Malay",         "Malayalam",
    "Maltese",     "Maori",      "Marathi",     "Moldavian", "Mongolian",     "Nauru",
    "Nepali",      "Norwegian",  "Occitan",     "Oriya",     "Pashto",        "Persian",
    "Polish",      "Portuguese", "Punjabi",     "Quechua",   "RhaetoRomance", "Romanian",
    "Russian",     "Samoan",     "Sangho",      "Sanskrit",  "Serbian",       "SerboCroatian",
    "Sesotho",     "Setswana",   "Shona",       "Sindhi",    "Singhalese",    "Siswati",
    "Slovak",      "Slovenian",  "Somali",      "Spanish",   "Sundanese",     "Swahili",
    "Swedish",     "Tagalog",    "Tajik",       "Tamil",     "Tatar",         "Telugu",
    "Thai",        "Tibetan",    "Tigrinya",    "Tonga",     "Tsonga",        "Turkish",
    "Turkmen",     "Twi",        "Uigur",       "Ukrainian", "Urdu",          "Uzbek",
    "Vietnamese",  "Volapuk",    "Welsh",       "Wolof",     "Xhosa",         "Yiddish",
    "Yoruba",      "Zhuang",     "Zulu",        "Nynorsk"};

// "English" is the second name of the sixth row, so it parses to 5 * 6 + 1 = 31, the value of
// YLocale::Language::English. A language missing from the list gives 0, which is Default.
int32_t YParseLanguage(const YString& text)
{
    return ParseSilently<YLocaleLanguageNames>(text);
}

// The order is mostly alphabetical but must not be sorted anew: "IvoryCoast" is 53, straight after
// "CostaRica" at 52. With the bound written out as 241, one string too many fails to compile, but
// one too few still compiles: the names behind the gap slide down by one and the last slot becomes
// a null pointer that is handed to the table.
const char* const YLocaleCountryNames[241] = {"Default",
                                              "Afghanistan",
                                              "Albania",
                                              "Algeria",
                                              "AmericanSamoa",
                                              "Andorra",
                                              "Angola",
                                              "Anguilla",
                                              "Antarctica",
                                              "AntiguaAndBarbuda",
                                              "Argentina",
                                              "Armenia",
                                              "Aruba",
                                              "Australia",
                                              "Austria",
                                              "Azerbaijan",
                                              "Bahamas",
                                              "Bahrain",
                                              "Bangladesh",
                                              "Barbados",
                                              "Belarus",
                                              "Belgium",
                                              "Belize",
                                              "Benin",
                                              "Bermuda",
                                              "Bhutan",
                                              "Bolivia",
                                              "BosniaAndHerzegowina",
                                              "Botswana",
                                              "BouvetIsland",
                                              "Brazil",
                                              "BritishIndianOceanTerritory",
                                              "BruneiDarussalam",
                                              "Bulgaria",
                                              "BurkinaFaso",
                                              "Burundi",
                                              "Cambodia",
                                              "Cameroon",
                                              "Canada",
                                              "CapeVerde",
                                              "CaymanIslands",
                                              "CentralAfricanRepublic",
                                              "Chad",
                                              "Chile",
                                              "China",
                                              "ChristmasIsland",
                                              "CocosIslands",
                                              "Colombia",
                                              "Comoros",
                                              "DemocraticRepublicOfCongo",
                                              "PeoplesRepublicOfCongo",
                                              "CookIslands",
                                              "CostaRica",
                                              "IvoryCoast",
                                              "Croatia",
                                              "Cuba",
                                              "Cyprus",
                                              "CzechRepublic",
                                              "Denmark",
                                              "Djibouti",
                                              "Dominica",
                                              "DominicanRepublic",
                                              "EastTimor",
                                              "Ecuador",
                                              "Egypt",
                                              "ElSalvador",
                                              "EquatorialGuinea",
                                              "Eritrea",
                                              "Estonia",
                                              "Ethiopia",
                                              "FalklandIslands",
                                              "FaroeIslands",
                                              "Fiji",
                                              "Finland",
                                              "France",
                                              "MetropolitanFrance",
                                              "FrenchGuiana",
                                              "FrenchPolynesia",
                                              "FrenchSouthernTerritories",
                                              "Gabon",
                                              "Gambia",
                                              "Georgia",
                                              "Germany",
                                              "Ghana",
                                              "Gibraltar",
                                              "Greece",
                                              "Greenland",
                                              "Grenada",
                                              "Guadeloupe",
                                              "Guam",
                                              "Guatemala",
                                              "Guinea",
                                              "GuineaBissau",
                                              "Guyana",
                                              "Haiti",
                                              "HeardAndMcDonaldIslands",
                                              "Honduras",
                                              "HongKong",
                                              "Hungary",
                                              "Iceland",
                                              "India",
                                              "Indonesia",
                                              "Iran",
                                              "Iraq",
                                              "Ireland",
                                              "Israel",
                                              "Italy",
                                              "Jamaica",
                                              "Japan",
                                              "Jordan",
                                              "Kazakhstan",
                                              "Kenya",
                                              "Kiribati",
                                              "DemocraticRepublicOfKorea",
                                              "RepublicOfKorea",
                                              "Kuwait",
                                              "Kyrgyzstan",
                                              "Lao",
                                              "Latvia",
                                              "Lebanon",
                                              "Lesotho",
                                              "Liberia",
                                              "LibyanArabJamahiriya",
                                              "Liechtenstein",
                                              "Lithuania",
                                              "Luxembourg",
                                              "Macau",
                                              "Macedonia",
                                              "Madagascar",
                                              "Malawi",
                                              "Malaysia",
                                              "Maldives",
                                              "Mali",
                                              "Malta",
                                              "MarshallIslands",
                                              "Martinique",
                                              "Mauritania",
                                              "Mauritius",
                                              "Mayotte",
                                              "Mexico",
                                              "Micronesia",
                                              "Moldova",
                                              "Monaco",
                                              "Mongolia",
                                              "Montserrat",
                                              "Morocco",
                                              "Mozambique",
                                              "Myanmar",
                                              "Namibia",
                                              "Nauru",
                                              "Nepal",
                                              "Netherlands",
                                              "NetherlandsAntilles",
                                              "NewCaledonia",
                                              "NewZealand",
                                              "Nicaragua",
                                              "Niger",
                                              "Nigeria",
                                              "Niue",
                                              "NorfolkIsland",
                                              "NorthernMarianaIslands",
                                              "Norway",
                                              "Oman",
                                              "Pakistan",
                                              "Palau",
                                              "PalestinianTerritory",
                                              "Panama",
                                              "PapuaNewGuinea",
                                              "Paraguay",
                                              "Peru",
                                              "Philippines",
                                              "Pitcairn",
                                              "Poland",
                                              "Portugal",
                                              "PuertoRico",
                                              "Qatar",
                                              "Reunion",
                                              "Romania",
                                              "RussianFederation",
                                              "Rwanda",
                                              "SaintKittsAndNevis",
                                              "StLucia",
                                              "StVincentAndTheGrenadines",
                                              "Samoa",
                                              "SanMarino",
                                              "SaoTomeAndPrincipe",
                                              "SaudiArabia",
                                              "Senegal",
                                              "Seychelles",
                                              "SierraLeone",
                                              "Singapore",
                                              "Slovakia",
                                              "Slovenia",
                                              "SolomonIslands",
                                              "Somalia",
                                              "SouthAfrica",
                                              "SouthGeorgiaAndTheSouthSandwichIslands",
                                              "Spain",
                                              "SriLanka",
                                              "StHelena",
                                              "StPierreAndMiquelon",
                                              "Sudan",
                                              "Suriname",
                                              "SvalbardAndJanMayenIslands",
                                              "Swaziland",
                                              "Sweden",
                                              "Switzerland",
                                              "SyrianArabRepublic",
                                              "Taiwan",
                                              "Tajikistan",
                                              "Tanzania",
                                              "Thailand",
                                              "Togo",
                                              "Tokelau",
                                              "Tonga",
                                              "TrinidadAndTobago",
                                              "Tunisia",
                                              "Turkey",
                                              "Turkmenistan",
                                              "TurksAndCaicosIslands",
                                              "Tuvalu",
                                              "Uganda",
                                              "Ukraine",
                                              "UnitedArabEmirates",
                                              "UnitedKingdom",
                                              "UnitedStates",
                                              "UnitedStatesMinorOutlyingIslands",
                                              "Uruguay",
                                              "Uzbekistan",
                                              "Vanuatu",
                                              "VaticanCityState",
                                              "Venezuela",
                                              "VietNam",
                                              "BritishVirginIslands",
                                              "USVirginIslands",
                                              "WallisAndFutunaIslands",
                                              "WesternSahara",
                                              "Yemen",
                                              "Yugoslavia",
                                              "Zambia",
                                              "Zimbabwe"};

// Names are looked up in the run-together spelling of the array, so the United States are
// "UnitedStates", which gives 225. The two Congo entries are separate countries here, 49 for
// "DemocraticRepublicOfCongo" and 50 for "PeoplesRepublicOfCongo". Text that matches no entry
// gives Default.
int32_t YParseCountry(const YString& text)
{
    return ParseSilently<YLocaleCountryNames>(text);
}

// Listed from the lowest priority to the highest, so comparing two values also compares the
// priorities: "Low" is 2 and "High" is 4. A new level has to go in at its rank, which renumbers
// the ones above it.
const char* const YThreadPriorityNames[7] = {"Idle", "Lowest",  "Low",     "Normal",
                                             "High", "Highest", "Critical"};

// The fallback is the lowest level, not the middle one: an empty or unknown text gives 0, Idle,
// while "Normal" has to be spelled out to get 3. A caller that wants Normal for a missing setting
// must test for the empty text before calling.
int32_t YParseThreadPriority(const YString& text)
{
    return ParseSilently<YThreadPriorityNames>(text);
}

// The numbered names contain a space that the enumerators lack: position 0 holds "Mode 1" for
// Mode1, position 5 "Smooth 1" for Smooth1. Text written from this array carries the space, so
// changing the spelling would stop names already stored from matching.
const char* const YEnvelopeItemTypeNames[12] = {"Mode 1",   "Mode 2",   "Mode 3",    "Free 1",
                                                "Double 1", "Smooth 1", "Smooth 2",  "Stairs",
                                                "Pulses",   "Saw",      "Triangles", "Sines"};

// "Free 1" gives 3 and "Sines", the last entry, gives 11. A shape that is not in the list turns
// into "Mode 1" without notice.
int32_t YParseEnvelopeItemType(const YString& text)
{
    return ParseSilently<YEnvelopeItemTypeNames>(text);
}

// Both strings also open YEnvelopeItemTypeNames. The two arrays have separate tables, so adding a
// mode to one leaves the numbers of the other as they are.
const char* const YEnvelopeSmoothingTypeNames[2] = {"Mode 1", "Mode 2"};

// With only two entries the result is 1 for "Mode 2" and 0 for whatever else is passed in, "Mode
// 1" and the empty text included.
int32_t YParseEnvelopeSmoothingType(const YString& text)
{
    return ParseSilently<YEnvelopeSmoothingTypeNames>(text);
}

// Runs from left to right, which puts "Center" in the middle at 1. YAlignment counts its
// horizontal part differently, with center at 0 and left at 1, so a number from here cannot be
// used there without conversion.
const char* const YHorizontalObjectLayoutNames[3] = {"Left", "Center", "Right"};

// "Right" gives 2. An empty or unknown text gives Left, not Center.
int32_t YParseHorizontalObjectLayout(const YString& text)
{
    return ParseSilently<YHorizontalObjectLayoutNames>(text);
}

// Shares the word "Center", again at 1, with the horizontal array but is searched through a table
// of its own, so "Left" finds nothing here and parses to 0, Top.
const char* const YVerticalObjectLayoutNames[3] = {"Top", "Center", "Bottom"};

// "Bottom" gives 2, and a missing value means Top.
int32_t YParseVerticalObjectLayout(const YString& text)
{
    return ParseSilently<YVerticalObjectLayoutNames>(text);
}

// Only "Stretch" is free of the word Pattern, and it is also the value taken for an empty text. It
// has to stay first for that, because the parser below returns a literal 0 instead of looking the
// name up.
const char* const YBitmapFillNames[4] = {"Stretch", "HPattern", "VPattern", "Pattern"};

// Strict parser: a missing name is accepted as Stretch, but a wrong one is reported. "VPattern"
// returns 2; "Tile" is not in the array and ends in a YException.
int32_t YParseBitmapFill(const YString& text)
{
    // Has to come before the lookup. An empty text that reached Find and was not matched would be
    // thrown out as an unknown name instead of meaning Stretch.
    if (text.IsEmpty()) {
        return 0;
    }
    // Goes to the table directly because ParseSilently would turn a miss into 0, and the test
    // below needs to see the negative number.
    int32_t index = TableOf<YBitmapFillNames>().Find(text);
    if (index < 0) {
        // Does not return, so the line at the end of the function is reached only with an index
        // that was found, 0 to 3.
        ThrowUnknownName(CoreTexts::InvalidBitmapFillIdentifier, text);
    }
    return index;
}

// "None" is first and "Alphablend" second, and the parser depends on that: it returns the number 1
// for an empty text. Putting a name in front of "Alphablend" would change the default operation
// unless that number were changed too.
const char* const YColorOpNames[17] = {"None",
                                       "Alphablend",
                                       "Modulate",
                                       "Copy",
                                       "Overlay",
                                       "Color",
                                       "Invert",
                                       "Add",
                                       "Subtract",
                                       "Lighten",
                                       "Darken",
                                       "Difference",
                                       "IncContrast",
                                       "DecContrast",
                                       "LightenByContrast",
                                       "DarkenByContrast",
                                       "AddAndOverflow"};

// The one parser here whose default is not the first name. An empty text gives 1, "None" gives 0,
// "AddAndOverflow" gives 16, and a name outside the array throws.
int32_t YParseColorOp(const YString& text)
{
    if (text.IsEmpty()) {
        // Position of "Alphablend" in YColorOpNames. To get None, a stored text has to say "None";
        // leaving it empty is not the same.
        return 1;
    }
    int32_t index = TableOf<YColorOpNames>().Find(text);
    // The index must be tested before it is returned. Cast to YColorOp, a negative number would
    // match no enumerator, and used as a subscript into YColorOpNames it would read in front of
    // the array.
    if (index < 0) {
        ThrowUnknownName(CoreTexts::InvalidColorOpIdentifier, text);
    }
    return index;
}

// "Normal" is 0 here but 3 among the thread priorities and 2 among the caption types, so a number
// has a meaning only together with its enumeration.
const char* const YSignalGeneratorModeNames[2] = {"Normal", "Harmonics"};

// "Harmonics" gives 1; other text, empty or not, gives Normal.
int32_t YParseSignalGeneratorMode(const YString& text)
{
    return ParseSilently<YSignalGeneratorModeNames>(text);
}

// All in lower case and without separators, unlike the enumerators: "hscrollbar" at 12 belongs to
// HScrollBar. The word "empty" is an ordinary entry at position 0.
const char* const YControlTypeNames[22] = {
    "empty",       "nobackground",  "window",   "panel",    "control",     "static",
    "button",      "captionbutton", "checkbox", "tracker",  "rotator",     "knob",
    "hscrollbar",  "vscrollbar",    "edit",     "switcher", "progressbar", "listbox",
    "treecontrol", "tabset",        "menu",     "menubar"};

// The word "empty", a text of length zero and an unknown control name all end at 0, by three
// routes: a match, the early return and the fallback. "menubar" gives 21.
int32_t YParseControlType(const YString& text)
{
    return ParseSilently<YControlTypeNames>(text);
}

// Grows in size from "none" at 0 to "large" at 3, so "normal" is 2 and not the default.
const char* const YCaptionTypeNames[4] = {"none", "small", "normal", "large"};

// A caption type that is left out or misspelt gives None, so a caption has to be asked for by
// name.
int32_t YParseCaptionType(const YString& text)
{
    return ParseSilently<YCaptionTypeNames>(text);
}

// Each row of four holds one vertical position and each column one horizontal one, so the index is
// column + 4 * row: "left,top" is 1 + 4 * 1 = 5 and "right,bottom" is 2 + 4 * 2 = 10. "yyy" and
// "xxx" fill the unused fourth column at 3 and 7. Without "yyy", "left,top" would slip to 4 and
// the arithmetic would no longer hold.
const char* const YAlignmentNames[11] = {"center,center", "left,center", "right,center", "yyy",
                                         "center,top",    "left,top",    "right,top",    "xxx",
                                         "center,bottom", "left,bottom", "right,bottom"};

// The text is looked up as one whole name, not split at the comma, so the order of the parts
// matters: "left,top" gives 5, while "top,left" is not an entry. The fillers "yyy" and "xxx" are
// entries like the others and parse to 3 and 7 without an exception.
int32_t YParseAlignment(const YString& text)
{
    if (text.IsEmpty()) {
        // 0 is "center,center", so an alignment that is not given means centered both ways.
        return 0;
    }
    int32_t index = TableOf<YAlignmentNames>().Find(text);
    // Unlike the layout parsers above, a bad alignment is not replaced by a default; the exception
    // text contains the name that was rejected.
    if (index < 0) {
        ThrowUnknownName(CoreTexts::InvalidAlignmentIdentifier, text);
    }
    return index;
}

// "yes" and "no" stand at 3 and 4 here but at 0 and 1 in YStdBitmapNames, so the results of the
// two parsers must not be mixed.
const char* const YModalValueNames[5] = {"none", "ok", "cancel", "yes", "no"};

// A button value that is missing or unknown gives None, not Ok or Cancel. "cancel" gives 2.
int32_t YParseModalValue(const YString& text)
{
    return ParseSilently<YModalValueNames>(text);
}

// The first two positions agree with false and true, off being 0 and on being 1; the third state
// follows at 2.
const char* const YCheckBoxStateNames[3] = {"off", "on", "grayed"};

// Expects the words of the array. Digits are not among them, so the text "1" is unknown and gives
// Off, not On.
int32_t YParseCheckBoxState(const YString& text)
{
    return ParseSilently<YCheckBoxStateNames>(text);
}

// Related metrics stand together, with the x entry in front of its y partner: "xspaceinycontent"
// is 2 and "yspaceinycontent" 3. A new metric is best added at the end, since putting it into its
// group moves the numbers of those that follow.
const char* const YStyleMetricNames[27] = {"deflayoutspace",
                                           "scrollerlayoutspace",
                                           "xspaceinycontent",
                                           "yspaceinycontent",
                                           "xborderinycontent",
                                           "yborderinycontent",
                                           "defaultlistboxitemheight",
                                           "listboxitemcheckboxsize",
                                           "defaulttreeitemheight",
                                           "treeitemcheckboxsize",
                                           "alphaenabled",
                                           "alphadisabled",
                                           "tabsetleftsize",
                                           "tabsetrightsize",
                                           "tabsetoverlapsize",
                                           "menubarleftsize",
                                           "menubarrightsize",
                                           "menubaroverlapsize",
                                           "checkboxiconsize",
                                           "maxstdiconsizex",
                                           "maxstdiconsizey",
                                           "maxstdbitmapsizex",
                                           "maxstdbitmapsizey",
                                           "hsplittersize",
                                           "vsplittersize",
                                           "windowbordersizex",
                                           "windowbordersizey"};

// A misspelt metric is not reported but taken for "deflayoutspace", position 0, so a style that
// gives a value to an unknown name may end up addressing that metric. "alphaenabled" gives 10 and
// "windowbordersizey" 26.
int32_t YParseStyleMetric(const YString& text)
{
    return ParseSilently<YStyleMetricNames>(text);
}

// "no" at 5 is the name of a cursor shape, not a request for no cursor. The last two letters tell
// "arrowud" at 11 from "arrowlr" at 12.
const char* const YStdCursorNames[14] = {"arrow", "wait",    "cross",   "ibeam",     "link",
                                         "no",    "pen",     "eraser",  "selection", "move",
                                         "size",  "arrowud", "arrowlr", "hollow"};

// An unknown cursor name gives the arrow, position 0. "hollow", the last, gives 13.
int32_t YParseStdCursor(const YString& text)
{
    return ParseSilently<YStdCursorNames>(text);
}

// The large fonts carry a digit and begin at 4, so "large1" is 4 and "large4" is 7. There is no
// plain "large", although the caption types have one.
const char* const YStdFontNames[8] = {"normal", "bold",   "italic", "small",
                                      "large1", "large2", "large3", "large4"};

// "large" alone is therefore unknown and gives Normal, 0, the same as an empty text.
int32_t YParseStdFont(const YString& text)
{
    return ParseSilently<YStdFontNames>(text);
}

// Laid out in rows of six like the languages: the row that opens with "default" is the sixth and
// starts at 5 * 6 = 30. Despite its name, "default" is an icon like the rest and not the fallback,
// which is "left" at 0.
const char* const YStdIconNames[53] = {
    "left",          "right",          "up",        "down",        "add",     "delete",
    "moveup",        "movedown",       "duplicate", "report",      "list",    "eye",
    "plus",          "minus",          "mul",       "div",         "close",   "maximize",
    "unmaximize",    "minimize",       "help",      "collapse",    "load",    "save",
    "saveas",        "deletefile",     "directory", "directoryup", "cancel",  "ok",
    "default",       "enable",         "pencil",    "selector",    "eraser",  "arrow",
    "clipboardcopy", "clipboardpaste", "process",   "play",        "pause",   "zoomin",
    "zoomout",       "zoomdefault",    "bullet1",   "bullet2",     "bullet3", "checkboxoff",
    "checkboxon",    "checkboxgrayed", "www",       "mail",        "phone"};

// "eraser" gives 34 here and 7 from YParseStdCursor, so the caller must pick the parser that fits
// the attribute it reads. An icon that is not in the list comes back as Left.
int32_t YParseStdIcon(const YString& text)
{
    return ParseSilently<YStdIconNames>(text);
}

// Position 0 is "yes", so this enumeration has no neutral first value to stand for a missing
// bitmap.
const char* const YStdBitmapNames[5] = {"yes", "no", "notice", "question", "exclamation"};

// An empty or unknown name gives Yes, just as the word "yes" does. A caller for which the bitmap
// is optional has to check for the empty text first.
int32_t YParseStdBitmap(const YString& text)
{
    return ParseSilently<YStdBitmapNames>(text);
}

// The first five name a role and the last three a plain color, which begin with "red" at 5.
const char* const YStdColorNames[8] = {"text", "shape", "highlight", "light", "dark", "red", "green", "blue"};

// "blue" gives 7. A color given in another form, such as a number, is not in the array and gives
// Text, 0.
int32_t YParseStdColor(const YString& text)
{
    return ParseSilently<YStdColorNames>(text);
}
