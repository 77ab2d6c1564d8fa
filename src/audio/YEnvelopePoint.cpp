// The XML form of an envelope point.
#include "audio/YEnvelopePoint.h"

#include <cmath>

#include "audio/AudioTexts.h"
#include "core/YEnumNames.h"
#include "xml/YXmlArchive.h"

namespace {

// Magnitudes below this count as 0, both when an attribute is dropped and when a missing type is
// implied from the curvature.
constexpr double Tiny = 1e-20;

bool IsNearZero(double value)
{
    return std::fabs(value) < Tiny;
}

// A number attribute that is left out (and removed) when near 0.
void StoreNumber(YXmlItem& item, const char* name, double value)
{
    if (IsNearZero(value)) {
        // Removing, rather than just not writing, matters when the item already holds the
        // attribute: the old number would otherwise be loaded back in place of 0.
        item.RemoveAttribute(YString(name));
    } else {
        item.SetAttributeNumber(YString(name), value);
    }
}

} // namespace

// An overflowing exponent reads as infinity; such a number counts as missing, so that no infinity
// reaches sorting, normalising or rendering.
double YLoadEnvelopeNumber(YXmlItem& item, const char* name, double missing)
{
    if (!item.HasAttribute(YString(name))) {
        return missing;
    }
    // Takes no name: it relies on the HasAttribute call just before it, so no other lookup on the
    // item may come between the two.
    const double value = item.GetCachedAttribute().ToDouble();
    return std::isfinite(value) ? value : missing;
}

namespace {

double LoadNumber(YXmlItem& item, const char* name)
{
    return YLoadEnvelopeNumber(item, name, 0.0);
}

// A NaN would pass both comparisons unchanged; LoadNumber has already turned it into 0 by then.
double LimitCurvature(double value)
{
    return value < -1.0 ? -1.0 : (value > 1.0 ? 1.0 : value);
}

// The type a point has when its item names none: curvature 0 gives 1, curvature 0.5 gives 2.
// Storing and loading must share this rule, or a left-out type would come back as another one.
int32_t ImpliedType(double curvature)
{
    return IsNearZero(curvature) ? 1 : 2;
}

} // namespace

void YEnvelopePoint::Serialize(const YXmlArchive& archive)
{
    YXmlItem& item = *archive.item;
    if (archive.IsStoring()) {
        StoreNumber(item, "x", X);
        StoreNumber(item, "y", Y);
        StoreNumber(item, "c", Curvature);
        StoreNumber(item, "cx", CurvatureX);
        if (Type == ImpliedType(Curvature)) {
            item.RemoveAttribute(YString("Type"));
        } else {
            item.SetAttribute(YString("Type"), YEnvelopeItemTypeName(Type));
        }
        // Written even when 0, since a missing attribute is loaded as an older file and would
        // switch LockSides and Proportional on.
        item.SetIntAttribute(YString("Flags"), Flags);
        if (SmoothingType == 0) {
            item.RemoveAttribute(YString("SmoothingType"));
        } else {
            item.SetAttribute(YString("SmoothingType"), YEnvelopeSmoothingTypeName(SmoothingType));
        }
        StoreNumber(item, "SmoothX1", SmoothX1);
        if ((Flags & LockSides) == 0) {
            StoreNumber(item, "SmoothX2", SmoothX2);
        }
    } else {
        X = LoadNumber(item, "x");
        Y = LoadNumber(item, "y");
        Curvature = LimitCurvature(LoadNumber(item, "c"));
        CurvatureX = LimitCurvature(LoadNumber(item, "cx"));
        // Needs Curvature to be loaded already, because a missing type is derived from it.
        Type = item.HasAttribute(YString("Type")) ? YParseEnvelopeItemType(item.GetCachedAttribute())
                                                  : ImpliedType(Curvature);
        if (item.HasAttribute(YString("Flags"))) {
            // Keeps the low byte only, so 300 (0x12C) loads as 0x2C.
            Flags = static_cast<uint8_t>(item.GetCachedAttribute().ToInt64(10) & 0xFF);
        } else {
            // Older files carry only the fixed bits.
            const int64_t fixed = item.GetAttribute(YString("fixed"), YString("0")).ToInt64(10);
            // A fixed value of 3 gives 0x0F: both fixed bits plus the two smoothing defaults.
            Flags = static_cast<uint8_t>((fixed | LockSides | Proportional) & 0xFF);
        }
        SmoothingType = item.HasAttribute(YString("SmoothingType"))
                            ? YParseEnvelopeSmoothingType(item.GetCachedAttribute())
                            : 0;
        SmoothX1 = LoadNumber(item, "SmoothX1");
        if ((Flags & LockSides) == 0) {
            SmoothX2 = LoadNumber(item, "SmoothX2");
        }
    }
    // Runs after storing as well as after loading, so storing a point with locked sides also
    // brings its own SmoothX2 into line.
    if ((Flags & LockSides) != 0) {
        SmoothX2 = SmoothX1;
    }
}

bool YEnvelopePoint::IsStraight() const noexcept
{
    // Checked before the table lookup, which has entries for 0 to 11 only.
    if (Type < 0 || Type >= 12) {
        return true;
    }
    const uint8_t properties = YEnvelopeTypeInfo::Table[Type].properties;
    if ((properties & YEnvelopeTypeInfo::UsesCurvatureX) != 0 && !IsNearZero(CurvatureX)) {
        return false;
    }
    // Types 5 and 6 have neither curvature bit and so are straight whatever the fields hold; type
    // 3 has both and needs both values near 0.
    return (properties & YEnvelopeTypeInfo::UsesCurvature) == 0 || IsNearZero(Curvature);
}

// Indexed by point type, so the order is fixed. The properties are sums of the bits: 6 is
// UsesCurvature with HandleInMiddle, 3 is both curvature bits.
const YEnvelopeTypeInfo YEnvelopeTypeInfo::Table[12] = {
    {6, AudioTexts::EnvelopeTypeDescriptions[0]},  {6, AudioTexts::EnvelopeTypeDescriptions[1]},
    {6, AudioTexts::EnvelopeTypeDescriptions[2]},  {3, AudioTexts::EnvelopeTypeDescriptions[3]},
    {6, AudioTexts::EnvelopeTypeDescriptions[4]},  {4, AudioTexts::EnvelopeTypeDescriptions[5]},
    {4, AudioTexts::EnvelopeTypeDescriptions[6]},  {2, AudioTexts::EnvelopeTypeDescriptions[7]},
    {2, AudioTexts::EnvelopeTypeDescriptions[8]},  {2, AudioTexts::EnvelopeTypeDescriptions[9]},
    {2, AudioTexts::EnvelopeTypeDescriptions[10]}, {2, AudioTexts::EnvelopeTypeDescriptions[11]},
};

YString YEnvelopeItemTypeName(int32_t type)
{
    return type >= 0 && type < 12 ? YString(YEnvelopeItemTypeNames[type]) : YString();
}

YString YEnvelopeSmoothingTypeName(int32_t type)
{
    return type >= 0 && type < 2 ? YString(YEnvelopeSmoothingTypeNames[type]) : YString();
}
