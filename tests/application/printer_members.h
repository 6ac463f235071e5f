// What the printer object must list to the framework, in order.
#pragma once

#include <array>
#include <cstddef>

namespace printer_members {

// name and type are what the registry must report as the member's name and signature.
struct Property {
  const char* name;
  const char* type;
};

// arity is the number of arguments Invoke needs; measures marks the four methods that return a
// Single.
struct Method {
  const char* name;
  size_t arity;
  bool measures;  // returns a Single, always 0.0
};

// Order matters: the tests compare member methods.size() + i with entry i, and Snapshot indexes
// follow the same order. 48 entries are the 47 counted in ScalarTypes plus Fonts.
inline constexpr std::array<Property, 48> kProperties{{
    {"TextSize", "Variant"},      {"FontBold", "Boolean"},       {"Font", "String"},
    {"ScaleTop", "Single"},       {"FontName", "String"},        {"Bold", "Boolean"},
    {"TextFont", "String"},       {"Italic", "Boolean"},         {"Underline", "Boolean"},
    {"FontItalic", "Boolean"},    {"FontUnderline", "Boolean"},  {"ColorMode", "Int32"},
    {"Copies", "Int32"},          {"CurrentX", "Single"},        {"CurrentY", "Single"},
    {"DeviceName", "String"},     {"DrawMode", "Int32"},         {"DrawStyle", "Int32"},
    {"DriverName", "String"},     {"DrawWidth", "Int32"},        {"Duplex", "Int32"},
    {"FillColor", "Int32"},       {"FillStyle", "Int32"},        {"FontCount", "Int32"},
    {"Fonts", "String()"},        {"FontSize", "Single"},        {"FontStrikethru", "Boolean"},
    {"FontTransparent", "Boolean"}, {"ForeColor", "Int32"},      {"hDC", "Int32"},
    {"Handle", "Int32"},          {"Height", "Int32"},           {"Orientation", "Int32"},
    {"Page", "Int32"},            {"PaperBin", "Int32"},         {"PaperSize", "Int32"},
    {"Port", "String"},           {"PrintQuality", "Int32"},     {"RightToLeft", "Boolean"},
    {"ScaleHeight", "Single"},    {"ScaleLeft", "Single"},       {"ScaleMode", "Int32"},
    {"ScaleWidth", "Single"},     {"TrackDefault", "Boolean"},   {"TwipsPerPixelX", "Single"},
    {"TwipsPerPixelY", "Single"}, {"Width", "Int32"},            {"Zoom", "Int32"},
}};

// Print is listed twice, with arity 1 for one array and 40 for separate values; both are overloads
// of one name. Slot i must match entry i.
inline constexpr std::array<Method, 14> kMethods{{
    {"Print", 1, false},
    {"EndDoc", 0, false},
    {"NewPage", 0, false},
    {"KillDoc", 0, false},
    {"Print", 40, false},
    {"Circle", 8, false},
    {"Line", 6, false},
    {"PaintPicture", 10, false},
    {"PSet", 4, false},
    {"Scale", 5, false},
    {"ScaleX", 3, true},
    {"ScaleY", 3, true},
    {"TextHeight", 1, true},
    {"TextWidth", 1, true},
}};

}  // namespace printer_members
