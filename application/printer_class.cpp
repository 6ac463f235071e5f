/*
 * Registers printerClass with the framework so the legacy printer object can be reached by name:
 * two Print overloads, the drawing and measuring methods, and one property per public field, each
 * with its type string. A field initializer gives Fonts a fresh array, and a release routine
 * empties the string, Variant and array fields in declaration order. Every method body is empty or
 * returns zero, so the object only stores what callers assign.
 */
#include "application/printer_class.h"

#include <cstddef>
#include <utility>

#include "application/release.h"

namespace {

using fw::Scope;

// Maps every index to fw::Variant, so expanding a pack of indices yields that many Variant
// parameter types.
template <size_t>
using VariantParameter = fw::Variant;

// Picks the Print overload that takes one Variant per index.
template <size_t... I>
constexpr auto PrintWithVariants(std::index_sequence<I...>) -> void (printerClass::*)(VariantParameter<I>...) {
  // The declared return type picks the overload: with indices 0 to 39 it is a pointer to a Print
  // taking 40 Variants, so the array overload is excluded, and a Print with any other count fails
  // to compile here.
  return &printerClass::Print;
}

// Fonts is the only field set here; every other field keeps its in-class default or
// default-constructed value.
void InitializeFields(printerClass& p) { p.Fonts = fw::CreateArray<std::string>(-1); }

// Drops the eight string, Variant and array fields front to back in declaration order, TextSize
// first and Port last; the number and bool fields are left alone.
void ReleaseFields(printerClass& p) {
  Drop(p.TextSize);
  Drop(p.Font);
  Drop(p.FontName);
  Drop(p.TextFont);
  Drop(p.DeviceName);
  Drop(p.DriverName);
  Drop(p.Fonts);
  Drop(p.Port);
}

// Signature text of the 40-Variant Print: four lines of ten, matching the index sequence used at
// registration.
const char* const kPrint40 =
    "( Variant, Variant, Variant, Variant, Variant, Variant, Variant, Variant, Variant, Variant, "
    "Variant, Variant, Variant, Variant, Variant, Variant, Variant, Variant, Variant, Variant, "
    "Variant, Variant, Variant, Variant, Variant, Variant, Variant, Variant, Variant, Variant, "
    "Variant, Variant, Variant, Variant, Variant, Variant, Variant, Variant, Variant, Variant )";

}  // namespace

// Builds the registration once, thread-safely, as a function-local static; every later call
// returns the same ClassInfo.
const fw::ClassInfo& printerClass::Class() {
  using P = printerClass;
  // Both Print overloads share one name and differ by signature text; the array one is chosen with
  // a static_cast, the 40-Variant one through PrintWithVariants. Property entries follow the
  // header's field order, and their type strings follow the C++ types: float is Single, int32_t is
  // Int32, bool is Boolean, std::string is String, and Fonts, an array of strings, is String().
  static const fw::ClassInfo& info =
      fw::ClassBuilder<P>("printerClass", nullptr)
          .FieldInitializer(&InitializeFields)
          .ReleaseRoutine(&ReleaseFields)
          .Method("Print", static_cast<void (P::*)(fw::Ref<fw::Array<fw::Variant>>)>(&P::Print), Scope::Public,
                  "( Variant() )")
          .Method("EndDoc", &P::EndDoc, Scope::Public, "(  )")
          .Method("NewPage", &P::NewPage, Scope::Public, "(  )")
          .Method("KillDoc", &P::KillDoc, Scope::Public, "(  )")
          .Method("Print", PrintWithVariants(std::make_index_sequence<40>{}), Scope::Public, kPrint40)
          .Method("Circle", &P::Circle, Scope::Public,
                  "( Int32, Single, Single, Single, Int32, Single, Single, Single )")
          .Method("Line", &P::Line, Scope::Public, "( Int32, Single, Single, Single, Single, Int32 )")
          .Method("PaintPicture", &P::PaintPicture, Scope::Public,
                  "( Object, Single, Single, Variant, Variant, Variant, Variant, Variant, Variant, Variant )")
          .Method("PSet", &P::PSet, Scope::Public, "( Int32, Single, Single, Int32 )")
          .Method("Scale", &P::Scale, Scope::Public, "( Int32, Variant, Variant, Variant, Variant )")
          .Method("ScaleX", &P::ScaleX, Scope::Public, "( Single, Variant, Variant ) as Single")
          .Method("ScaleY", &P::ScaleY, Scope::Public, "( Single, Variant, Variant ) as Single")
          .Method("TextHeight", &P::TextHeight, Scope::Public, "( String ) as Single")
          .Method("TextWidth", &P::TextWidth, Scope::Public, "( String ) as Single")
          .Property("TextSize", &P::TextSize, "Variant")
          .Property("FontBold", &P::FontBold, "Boolean")
          .Property("Font", &P::Font, "String")
          .Property("ScaleTop", &P::ScaleTop, "Single")
          .Property("FontName", &P::FontName, "String")
          .Property("Bold", &P::Bold, "Boolean")
          .Property("TextFont", &P::TextFont, "String")
          .Property("Italic", &P::Italic, "Boolean")
          .Property("Underline", &P::Underline, "Boolean")
          .Property("FontItalic", &P::FontItalic, "Boolean")
          .Property("FontUnderline", &P::FontUnderline, "Boolean")
          .Property("ColorMode", &P::ColorMode, "Int32")
          .Property("Copies", &P::Copies, "Int32")
          .Property("CurrentX", &P::CurrentX, "Single")
          .Property("CurrentY", &P::CurrentY, "Single")
          .Property("DeviceName", &P::DeviceName, "String")
          .Property("DrawMode", &P::DrawMode, "Int32")
          .Property("DrawStyle", &P::DrawStyle, "Int32")
          .Property("DriverName", &P::DriverName, "String")
          .Property("DrawWidth", &P::DrawWidth, "Int32")
          .Property("Duplex", &P::Duplex, "Int32")
          .Property("FillColor", &P::FillColor, "Int32")
          .Property("FillStyle", &P::FillStyle, "Int32")
          .Property("FontCount", &P::FontCount, "Int32")
          .Property("Fonts", &P::Fonts, "String()")
          .Property("FontSize", &P::FontSize, "Single")
          .Property("FontStrikethru", &P::FontStrikethru, "Boolean")
          .Property("FontTransparent", &P::FontTransparent, "Boolean")
          .Property("ForeColor", &P::ForeColor, "Int32")
          .Property("hDC", &P::hDC, "Int32")
          .Property("Handle", &P::Handle, "Int32")
          .Property("Height", &P::Height, "Int32")
          .Property("Orientation", &P::Orientation, "Int32")
          .Property("Page", &P::Page, "Int32")
          .Property("PaperBin", &P::PaperBin, "Int32")
          .Property("PaperSize", &P::PaperSize, "Int32")
          .Property("Port", &P::Port, "String")
          .Property("PrintQuality", &P::PrintQuality, "Int32")
          .Property("RightToLeft", &P::RightToLeft, "Boolean")
          .Property("ScaleHeight", &P::ScaleHeight, "Single")
          .Property("ScaleLeft", &P::ScaleLeft, "Single")
          .Property("ScaleMode", &P::ScaleMode, "Int32")
          .Property("ScaleWidth", &P::ScaleWidth, "Single")
          .Property("TrackDefault", &P::TrackDefault, "Boolean")
          .Property("TwipsPerPixelX", &P::TwipsPerPixelX, "Single")
          .Property("TwipsPerPixelY", &P::TwipsPerPixelY, "Single")
          .Property("Width", &P::Width, "Int32")
          .Property("Zoom", &P::Zoom, "Int32")
          .Register();
  return info;
}

// The legacy interface only: nothing is printed, drawn or measured.
void printerClass::Print(fw::Ref<fw::Array<fw::Variant>>) {}
// EndDoc, NewPage and KillDoc take no action and change no field.
void printerClass::EndDoc() {}
void printerClass::NewPage() {}
void printerClass::KillDoc() {}
void printerClass::Print(fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant,
                         fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant,
                         fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant,
                         fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant,
                         fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant,
                         fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant) {}
// The drawing calls accept their arguments and ignore them, leaving CurrentX, CurrentY and every
// other field unchanged.
void printerClass::Circle(int32_t, float, float, float, int32_t, float, float, float) {}
void printerClass::Line(int32_t, float, float, float, float, int32_t) {}
void printerClass::PaintPicture(fw::Ref<fw::Object>, float, float, fw::Variant, fw::Variant, fw::Variant, fw::Variant,
                                fw::Variant, fw::Variant, fw::Variant) {}
void printerClass::PSet(int32_t, float, float, int32_t) {}
void printerClass::Scale(int32_t, fw::Variant, fw::Variant, fw::Variant, fw::Variant) {}
// Returns 0 whatever it is given; ScaleY, TextHeight and TextWidth do the same, so callers get
// zero-sized results.
float printerClass::ScaleX(float, fw::Variant, fw::Variant) { return 0.0f; }
float printerClass::ScaleY(float, fw::Variant, fw::Variant) { return 0.0f; }
float printerClass::TextHeight(std::string) { return 0.0f; }
float printerClass::TextWidth(std::string) { return 0.0f; }
