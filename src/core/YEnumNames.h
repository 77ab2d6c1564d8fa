// The enumerations that settings, styles and XML store by name: the enumeration types,
// their name arrays (a value is the index of its name) and the parsers that read a name back.
#pragma once

#include <cstdint>

#include "core/YString.h"

namespace YLocale {

// Pairs each scoped enumeration with an array of strings and a parser, so that a value can be
// stored as text and read again. To write, cast the value to an integer and index the array; to
// read, call the parser and cast its int32_t back to the enumeration, whose underlying type is the
// same. No enumerator has an explicit number: they count up from 0 and must match the array in
// order and count. A new enumerator needs its string at the same position and a larger bound in
// both declaration and definition. Bitmap fill, color op and alignment reject unknown names; the
// other parsers give 0.
enum class Language : int32_t
{
    // Must stay first, because YParseLanguage returns 0 for a name it cannot find.
    Default,
    C,
    Abkhazian,
    Afan,
    Afar,
    Afrikaans,
    Albanian,
    Amharic,
    Arabic,
    Armenian,
    Assamese,
    Aymara,
    Azerbaijani,
    Bashkir,
    Basque,
    Bengali,
    Bhutani,
    Bihari,
    Bislama,
    Breton,
    Bulgarian,
    Burmese,
    Byelorussian,
    Cambodian,
    Catalan,
    Chinese,
    Corsican,
    Croatian,
    Czech,
    Danish,
    Dutch,
    English,
    Esperanto,
    Estonian,
    Faroese,
    Fiji,
    Finnish,
    French,
    Frisian,
    Gaelic,
    Galician,
    Georgian,
    German,
    Greek,
    Greenlandic,
    Guarani,
    Gujarati,
    Hausa,
    Hebrew,
    Hindi,
    Hungarian,
    Icelandic,
    Indonesian,
    Interlingua,
    Interlingue,
    Inuktitut,
    Inupiak,
    Irish,
    Italian,
    Japanese,
    Javanese,
    Kannada,
    Kashmiri,
    Kazakh,
    Kinyarwanda,
    Kirghiz,
    Korean,
    Kurdish,
    Kurundi,
    Laothian,
    Latin,
    Latvian,
    Lingala,
    Lithuanian,
    Macedonian,
    Malagasy,
    Malay,
    Malayalam,
    Maltese,
    Maori,
    Marathi,
    Moldavian,
    Mongolian,
    Nauru,
    Nepali,
    Norwegian,
    Occitan,
    Oriya,
    Pashto,
    Persian,
    Polish,
    Portuguese,
    Punjabi,
    Quechua,
    RhaetoRomance,
    Romanian,
    Russian,
    Samoan,
    Sangho,
    Sanskrit,
    Serbian,
    SerboCroatian,
    Sesotho,
    Setswana,
    Shona,
    Sindhi,
    Singhalese,
    Siswati,
    Slovak,
    Slovenian,
    Somali,
    Spanish,
    Sundanese,
    Swahili,
    Swedish,
    Tagalog,
    Tajik,
    Tamil,
    Tatar,
    Telugu,
    Thai,
    Tibetan,
    Tigrinya,
    Tonga,
    Tsonga,
    Turkish,
    Turkmen,
    Twi,
    Uigur,
    Ukrainian,
    Urdu,
    Uzbek,
    Vietnamese,
    Volapuk,
    Welsh,
    Wolof,
    Xhosa,
    Yiddish,
    Yoruba,
    Zhuang,
    Zulu,
    // Value 141, the last index of the name array; a language added after it would be 142 and need
    // a bound of 143.
    Nynorsk
};

} // namespace YLocale

// The extern matters: a const array at namespace scope is otherwise private to its source file.
// The bound is part of the type, so a definition with a different one does not compile, and users
// can take the size with std::size.
extern const char* const YLocaleLanguageNames[142];
// Returns a plain number, so the result needs a cast to YLocale::Language before use.
int32_t YParseLanguage(const YString& text);

namespace YLocale {

// Shares the namespace with Language. Both are scoped, so names found in both, such as Default,
// Nauru and Tonga, do not clash.
enum class Country : int32_t
{
    // The result for a country that is missing or not recognised.
    Default,
    Afghanistan,
    Albania,
    Algeria,
    AmericanSamoa,
    Andorra,
    Angola,
    Anguilla,
    Antarctica,
    AntiguaAndBarbuda,
    Argentina,
    Armenia,
    Aruba,
    Australia,
    Austria,
    Azerbaijan,
    Bahamas,
    Bahrain,
    Bangladesh,
    Barbados,
    Belarus,
    Belgium,
    Belize,
    Benin,
    Bermuda,
    Bhutan,
    Bolivia,
    BosniaAndHerzegowina,
    Botswana,
    BouvetIsland,
    Brazil,
    BritishIndianOceanTerritory,
    BruneiDarussalam,
    Bulgaria,
    BurkinaFaso,
    Burundi,
    Cambodia,
    Cameroon,
    Canada,
    CapeVerde,
    CaymanIslands,
    CentralAfricanRepublic,
    Chad,
    Chile,
    China,
    ChristmasIsland,
    CocosIslands,
    Colombia,
    Comoros,
    DemocraticRepublicOfCongo,
    PeoplesRepublicOfCongo,
    CookIslands,
    CostaRica,
    IvoryCoast,
    Croatia,
    Cuba,
    Cyprus,
    CzechRepublic,
    Denmark,
    Djibouti,
    Dominica,
    DominicanRepublic,
    EastTimor,
    Ecuador,
    Egypt,
    ElSalvador,
    EquatorialGuinea,
    Eritrea,
    Estonia,
    Ethiopia,
    FalklandIslands,
    FaroeIslands,
    Fiji,
    Finland,
    France,
    MetropolitanFrance,
    FrenchGuiana,
    FrenchPolynesia,
    FrenchSouthernTerritories,
    Gabon,
    Gambia,
    Georgia,
    Germany,
    Ghana,
    Gibraltar,
    Greece,
    Greenland,
    Grenada,
    Guadeloupe,
    Guam,
    Guatemala,
    Guinea,
    GuineaBissau,
    Guyana,
    Haiti,
    HeardAndMcDonaldIslands,
    Honduras,
    HongKong,
    Hungary,
    Iceland,
    India,
    Indonesia,
    Iran,
    Iraq,
    Ireland,
    Israel,
    Italy,
    Jamaica,
    Japan,
    Jordan,
    Kazakhstan,
    Kenya,
    Kiribati,
    // The two Koreas are ordered by their last word and stand at 113 and 114, between Kiribati and
    // Kuwait.
    DemocraticRepublicOfKorea,
    RepublicOfKorea,
    Kuwait,
    Kyrgyzstan,
    Lao,
    Latvia,
    Lebanon,
    Lesotho,
    Liberia,
    LibyanArabJamahiriya,
    Liechtenstein,
    Lithuania,
    Luxembourg,
    Macau,
    Macedonia,
    Madagascar,
    Malawi,
    Malaysia,
    Maldives,
    Mali,
    Malta,
    MarshallIslands,
    Martinique,
    Mauritania,
    Mauritius,
    Mayotte,
    Mexico,
    Micronesia,
    Moldova,
    Monaco,
    Mongolia,
    Montserrat,
    Morocco,
    Mozambique,
    Myanmar,
    Namibia,
    Nauru,
    Nepal,
    Netherlands,
    NetherlandsAntilles,
    NewCaledonia,
    NewZealand,
    Nicaragua,
    Niger,
    Nigeria,
    Niue,
    NorfolkIsland,
    NorthernMarianaIslands,
    Norway,
    Oman,
    Pakistan,
    Palau,
    PalestinianTerritory,
    Panama,
    PapuaNewGuinea,
    Paraguay,
    Peru,
    Philippines,
    Pitcairn,
    Poland,
    Portugal,
    PuertoRico,
    Qatar,
    Reunion,
    Romania,
    RussianFederation,
    Rwanda,
    SaintKittsAndNevis,
    StLucia,
    StVincentAndTheGrenadines,
    Samoa,
    SanMarino,
    SaoTomeAndPrincipe,
    SaudiArabia,
    Senegal,
    Seychelles,
    SierraLeone,
    Singapore,
    Slovakia,
    Slovenia,
    SolomonIslands,
    Somalia,
    SouthAfrica,
    SouthGeorgiaAndTheSouthSandwichIslands,
    Spain,
    SriLanka,
    StHelena,
    StPierreAndMiquelon,
    Sudan,
    Suriname,
    SvalbardAndJanMayenIslands,
    Swaziland,
    Sweden,
    Switzerland,
    SyrianArabRepublic,
    Taiwan,
    Tajikistan,
    Tanzania,
    Thailand,
    Togo,
    Tokelau,
    Tonga,
    TrinidadAndTobago,
    Tunisia,
    Turkey,
    Turkmenistan,
    TurksAndCaicosIslands,
    Tuvalu,
    Uganda,
    Ukraine,
    UnitedArabEmirates,
    UnitedKingdom,
    UnitedStates,
    UnitedStatesMinorOutlyingIslands,
    Uruguay,
    Uzbekistan,
    Vanuatu,
    VaticanCityState,
    Venezuela,
    VietNam,
    BritishVirginIslands,
    USVirginIslands,
    WallisAndFutunaIslands,
    WesternSahara,
    Yemen,
    Yugoslavia,
    Zambia,
    // Value 240, one below the array bound.
    Zimbabwe
};

} // namespace YLocale

extern const char* const YLocaleCountryNames[241];
// Does not report a failure; a return of 0 can mean the name "Default" or a name that was not
// found.
int32_t YParseCountry(const YString& text);

// The thread class names this type as its Priority.
enum class YThreadPriority : int32_t
{
    // Also what YParseThreadPriority gives when it finds no match.
    Idle,
    Lowest,
    Low,
    // Value 3, the middle of the seven levels, with three below and three above.
    Normal,
    High,
    Highest,
    Critical
};
extern const char* const YThreadPriorityNames[7];
int32_t YParseThreadPriority(const YString& text);

// The strings for Mode1 to Smooth2 have a space before the digit, so an enumerator's own spelling
// is not its stored name.
enum class YEnvelopeItemType : int32_t
{
    Mode1,
    Mode2,
    Mode3,
    Free1,
    Double1,
    Smooth1,
    Smooth2,
    Stairs,
    Pulses,
    Saw,
    Triangles,
    Sines
};
// Twelve entries, Mode1 at 0 to Sines at 11.
extern const char* const YEnvelopeItemTypeNames[12];
int32_t YParseEnvelopeItemType(const YString& text);

// A type apart from YEnvelopeItemType although both have Mode1 and Mode2; the compiler refuses to
// mix them without a cast.
enum class YEnvelopeSmoothingType : int32_t
{
    Mode1,
    Mode2
};
extern const char* const YEnvelopeSmoothingTypeNames[2];
int32_t YParseEnvelopeSmoothingType(const YString& text);

// Center is 1 here but 0 in the horizontal part of YAlignment, so converting between the two takes
// a mapping and not a cast.
enum class YHorizontalObjectLayout : int32_t
{
    Left,
    Center,
    Right
};
extern const char* const YHorizontalObjectLayoutNames[3];
int32_t YParseHorizontalObjectLayout(const YString& text);

// Top is 0 and is what an unknown name parses to; Center is 1, as in the horizontal layout.
enum class YVerticalObjectLayout : int32_t
{
    Top,
    Center,
    Bottom
};
extern const char* const YVerticalObjectLayoutNames[3];
int32_t YParseVerticalObjectLayout(const YString& text);

// An empty name parses as Stretch, which therefore has to keep the value 0.
enum class YBitmapFill : int32_t
{
    Stretch,
    HPattern,
    VPattern,
    Pattern
};
extern const char* const YBitmapFillNames[4];
// Throws YException for an unknown name.
int32_t YParseBitmapFill(const YString& text);

// An empty name parses as Alphablend.
enum class YColorOp : int32_t
{
    None,
    // Value 1, which YParseColorOp returns as a literal for the empty name, so its place behind
    // None must not change.
    Alphablend,
    Modulate,
    Copy,
    Overlay,
    Color,
    Invert,
    Add,
    Subtract,
    Lighten,
    Darken,
    Difference,
    IncContrast,
    DecContrast,
    LightenByContrast,
    DarkenByContrast,
    AddAndOverflow
};
// Indexed by YColorOp from 0 to 16; a value outside that range reads past the array.
extern const char* const YColorOpNames[17];
// Throws YException for an unknown name.
int32_t YParseColorOp(const YString& text);

// Normal is the fallback, so only the exact choice of Harmonics gives 1.
enum class YSignalGeneratorMode : int32_t
{
    Normal,
    Harmonics
};
extern const char* const YSignalGeneratorModeNames[2];
int32_t YParseSignalGeneratorMode(const YString& text);

// The stored names are these enumerators in lower case, for example "captionbutton" for
// CaptionButton at 7.
enum class YControlType : int32_t
{
    Empty,
    NoBackground,
    Window,
    Panel,
    Control,
    Static,
    Button,
    CaptionButton,
    CheckBox,
    Tracker,
    Rotator,
    Knob,
    HScrollBar,
    VScrollBar,
    Edit,
    Switcher,
    ProgressBar,
    ListBox,
    TreeControl,
    TabSet,
    Menu,
    MenuBar
};
extern const char* const YControlTypeNames[22];
int32_t YParseControlType(const YString& text);

// None is the fallback for a missing name, while Normal is 2.
enum class YCaptionType : int32_t
{
    None,
    Small,
    Normal,
    Large
};
extern const char* const YCaptionTypeNames[4];
int32_t YParseCaptionType(const YString& text);

// Horizontal part (0 center, 1 left, 2 right) plus 4 times the vertical part (0 center,
// 1 top, 2 bottom); 3 and 7 combine nothing but carry names of their own.
enum class YAlignment : int32_t
{
    CenterCenter,
    LeftCenter,
    RightCenter,
    // Holds the place of 3 + 4 * 0, so that CenterTop falls on 4. Removing it would shift the
    // values after it by one.
    Yyy,
    CenterTop,
    LeftTop,
    RightTop,
    // Holds the place of 3 + 4 * 1 = 7 in the same way, which puts CenterBottom on 8. For a value
    // v, v % 4 gives the horizontal part and v / 4 the vertical one: LeftBottom is 9, so 1 and 2.
    Xxx,
    CenterBottom,
    LeftBottom,
    RightBottom
};
extern const char* const YAlignmentNames[11];
// Throws YException for an unknown name.
int32_t YParseAlignment(const YString& text);

// None is 0, so a test against zero tells whether a result has been set.
enum class YModalValue : int32_t
{
    None,
    Ok,
    Cancel,
    Yes,
    No
};
extern const char* const YModalValueNames[5];
int32_t YParseModalValue(const YString& text);

// Has three states, so a conversion to bool would make Grayed count as on.
enum class YCheckBoxState : int32_t
{
    Off,
    On,
    Grayed
};
extern const char* const YCheckBoxStateNames[3];
int32_t YParseCheckBoxState(const YString& text);

// The values run from 0 to 26 without gaps, so they can index an array of 27 metrics.
enum class YStyleMetric : int32_t
{
    DefLayoutSpace,
    ScrollerLayoutSpace,
    XSpaceInYContent,
    YSpaceInYContent,
    XBorderInYContent,
    YBorderInYContent,
    DefaultListBoxItemHeight,
    ListBoxItemCheckBoxSize,
    DefaultTreeItemHeight,
    TreeItemCheckBoxSize,
    AlphaEnabled,
    AlphaDisabled,
    TabSetLeftSize,
    TabSetRightSize,
    TabSetOverlapSize,
    MenuBarLeftSize,
    MenuBarRightSize,
    MenuBarOverlapSize,
    CheckBoxIconSize,
    MaxStdIconSizeX,
    MaxStdIconSizeY,
    MaxStdBitmapSizeX,
    MaxStdBitmapSizeY,
    HSplitterSize,
    VSplitterSize,
    WindowBorderSizeX,
    WindowBorderSizeY
};
extern const char* const YStyleMetricNames[27];
// Gives DefLayoutSpace for a name it does not know, with no sign of the failure.
int32_t YParseStyleMetric(const YString& text);

// No is a cursor shape at 5; the fallback is Arrow at 0.
enum class YStdCursor : int32_t
{
    Arrow,
    Wait,
    Cross,
    IBeam,
    Link,
    No,
    Pen,
    Eraser,
    Selection,
    Move,
    Size,
    ArrowUD,
    ArrowLR,
    Hollow
};
extern const char* const YStdCursorNames[14];
int32_t YParseStdCursor(const YString& text);

// Large1 to Large4 are consecutive, 4 to 7, so the number of a large font is its digit plus 3.
enum class YStdFont : int32_t
{
    Normal,
    Bold,
    Italic,
    Small,
    Large1,
    Large2,
    Large3,
    Large4
};
extern const char* const YStdFontNames[8];
int32_t YParseStdFont(const YString& text);

// Default is an ordinary icon at 30; a name that is not found gives Left.
enum class YStdIcon : int32_t
{
    Left,
    Right,
    Up,
    Down,
    Add,
    Delete,
    MoveUp,
    MoveDown,
    Duplicate,
    Report,
    List,
    Eye,
    Plus,
    Minus,
    Mul,
    Div,
    Close,
    Maximize,
    Unmaximize,
    Minimize,
    Help,
    Collapse,
    Load,
    Save,
    SaveAs,
    DeleteFile,
    Directory,
    DirectoryUp,
    Cancel,
    Ok,
    Default,
    Enable,
    Pencil,
    Selector,
    Eraser,
    Arrow,
    ClipboardCopy,
    ClipboardPaste,
    Process,
    Play,
    Pause,
    ZoomIn,
    ZoomOut,
    ZoomDefault,
    Bullet1,
    Bullet2,
    Bullet3,
    CheckBoxOff,
    CheckBoxOn,
    CheckBoxGrayed,
    Www,
    Mail,
    Phone
};
// Indexed from Left at 0 to Phone at 52.
extern const char* const YStdIconNames[53];
int32_t YParseStdIcon(const YString& text);

// Yes and No are 0 and 1 here, against 3 and 4 in YModalValue, so a cast from one to the other
// picks the wrong entry.
enum class YStdBitmap : int32_t
{
    Yes,
    No,
    Notice,
    Question,
    Exclamation
};
extern const char* const YStdBitmapNames[5];
int32_t YParseStdBitmap(const YString& text);

// Text is 0 and serves as the fallback; the plain colors start at Red, 5.
enum class YStdColor : int32_t
{
    Text,
    Shape,
    Highlight,
    Light,
    Dark,
    Red,
    Green,
    Blue
};
extern const char* const YStdColorNames[8];
int32_t YParseStdColor(const YString& text);
