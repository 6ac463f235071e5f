// The printer object of the older printing interface: it stores its
// properties, and its methods print, draw and measure nothing.
#pragma once

#include <cstdint>
#include <string>

#include "framework/array.h"
#include "framework/class_info.h"
#include "framework/object.h"
#include "framework/variant.h"

// Legacy printer object: public fields are its properties and the virtual methods its calls, both
// reached by name through the ClassInfo from Class().
class printerClass : public fw::Object {
 public:
  // Returns the single registration built on first call, including the field initializer and
  // release routine.
  static const fw::ClassInfo& Class();

  // Declaration order is the order the class lists its properties in.
  fw::Variant TextSize;
  bool FontBold{};
  std::string Font;
  float ScaleTop{};
  std::string FontName;
  bool Bold{};
  std::string TextFont;
  bool Italic{};
  bool Underline{};
  bool FontItalic{};
  bool FontUnderline{};
  int32_t ColorMode{};
  int32_t Copies{};
  float CurrentX{};
  float CurrentY{};
  std::string DeviceName;
  int32_t DrawMode{};
  int32_t DrawStyle{};
  std::string DriverName;
  int32_t DrawWidth{};
  int32_t Duplex{};
  int32_t FillColor{};
  int32_t FillStyle{};
  // Kept apart from Fonts: no code here sets it from the array's length.
  int32_t FontCount{};
  // Replaced with a fresh array by the field initializer and emptied by the release routine;
  // exposed with type String().
  fw::Ref<fw::Array<std::string>> Fonts;
  float FontSize{};
  bool FontStrikethru{};
  bool FontTransparent{};
  int32_t ForeColor{};
  int32_t hDC{};
  int32_t Handle{};
  int32_t Height{};
  int32_t Orientation{};
  int32_t Page{};
  int32_t PaperBin{};
  int32_t PaperSize{};
  std::string Port;
  int32_t PrintQuality{};
  bool RightToLeft{};
  float ScaleHeight{};
  float ScaleLeft{};
  int32_t ScaleMode{};
  float ScaleWidth{};
  bool TrackDefault{};
  float TwipsPerPixelX{};
  float TwipsPerPixelY{};
  int32_t Width{};
  int32_t Zoom{};

  // Parameters are taken by value because calls by name convert each
  // argument into a temporary. None is kept after the call.
  virtual void Print(fw::Ref<fw::Array<fw::Variant>> values);
  // Virtual, so a derived class can give them behaviour; here their bodies are empty.
  virtual void EndDoc();
  virtual void NewPage();
  virtual void KillDoc();
  // Exactly forty Variants: PrintWithVariants expects this count and kPrint40 describes it, so
  // changing it means changing both.
  virtual void Print(fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant,
                     fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant,
                     fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant,
                     fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant,
                     fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant,
                     fw::Variant, fw::Variant, fw::Variant, fw::Variant, fw::Variant);
  virtual void Circle(int32_t, float, float, float, int32_t, float, float, float);
  virtual void Line(int32_t, float, float, float, float, int32_t);
  virtual void PaintPicture(fw::Ref<fw::Object>, float, float, fw::Variant, fw::Variant, fw::Variant, fw::Variant,
                            fw::Variant, fw::Variant, fw::Variant);
  virtual void PSet(int32_t, float, float, int32_t);
  virtual void Scale(int32_t, fw::Variant, fw::Variant, fw::Variant, fw::Variant);
  // Registered with the signature "( Single, Variant, Variant ) as Single"; the body returns 0.
  virtual float ScaleX(float, fw::Variant, fw::Variant);
  virtual float ScaleY(float, fw::Variant, fw::Variant);
  // Takes its text by value, for the reason given above the Print overloads.
  virtual float TextHeight(std::string);
  virtual float TextWidth(std::string);
};
