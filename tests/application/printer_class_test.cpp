/*
 * Tests printerClass, an object with 48 public properties and 14 methods that return at once,
 * against the lists in printer_members.h. Properties are read and written by name through the get
 * and set of each PropertyAccess from the class info. Snapshot reads them all in registry order,
 * so a test can show exactly which value a write changed. A new object holds the zero of each
 * type, except Fonts, which gets a new empty string array. Releasing the object drops its held
 * values in declaration order.
 */
#include "application/printer_class.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "application/free_order.h"
#include "application/printer_members.h"
#include "framework/class_info.h"

namespace {

using fw::Variant;

const fw::ClassInfo& Cls() { return printerClass::Class(); }
fw::Ref<printerClass> NewPrinter() { return fw::RuntimeNewObject<printerClass>(Cls()); }

// Index i of a snapshot is the property Properties()[i], which is the same index IndexOf returns.
std::vector<Variant> Snapshot(const printerClass& p) {
  std::vector<Variant> values;
  for (const fw::PropertyAccess& prop : Cls().Properties()) values.push_back(prop.get(p));
  return values;
}

// A missing name records a failure and returns 0, so the caller goes on and compares the first
// property instead.
size_t IndexOf(const std::string& name) {
  const auto& props = Cls().Properties();
  for (size_t i = 0; i < props.size(); ++i)
    if (props[i].name == name) return i;
  ADD_FAILURE() << "no property " << name;
  return 0;
}

// count is how many properties of that type the class has: 21 + 9 + 10 + 6 + 1 = 47, plus Fonts,
// makes 48.
struct TypeCase {
  Variant zero;
  Variant sample;
  int count;
};

// Fonts ("String()") is left out: a new object holds an array, not a zero.
const std::map<std::string, TypeCase>& ScalarTypes() {
  static const std::map<std::string, TypeCase> types{
      {"Int32", {Variant(int32_t{0}), Variant(int32_t{-7}), 21}},
      {"Single", {Variant(0.0f), Variant(2.5f), 9}},
      {"Boolean", {Variant(false), Variant(true), 10}},
      {"String", {Variant(std::string()), Variant("Times New Roman"), 6}},
      {"Variant", {Variant(), Variant(int32_t{12}), 1}},
  };
  return types;
}

Variant SampleOf(const std::string& type) {
  // For Fonts the sample is a new array, another object than the printer's own.
  if (type == "String()") return Variant(fw::CreateArray<std::string>());
  return ScalarTypes().at(type).sample;
}

TEST(PrinterClassTest, NewObjectReadsTheZeroOfEachPropertysType) {
  fw::Ref<printerClass> p = NewPrinter();
  std::map<std::string, int> seen;
  for (const fw::PropertyAccess& prop : Cls().Properties()) {
    if (prop.type == "String()") continue;
    EXPECT_EQ(prop.get(*p), ScalarTypes().at(prop.type).zero) << prop.name;
    ++seen[prop.type];
  }
  // seen[type] reads 0 for a type that never appeared, so a missing type fails with 0 against its
  // count.
  for (const auto& [type, c] : ScalarTypes()) EXPECT_EQ(seen[type], c.count) << type;
}

TEST(PrinterClassTest, FontsIsANewEmptyArrayOfItsOwnPerObject) {
  fw::Ref<printerClass> a = NewPrinter();
  fw::Ref<printerClass> b = NewPrinter();
  ASSERT_TRUE(a->Fonts);
  ASSERT_TRUE(b->Fonts);
  EXPECT_EQ(a->Fonts->Ubound(), -1);
  EXPECT_EQ(a->Fonts->RefCount(), 1);
  EXPECT_NE(a->Fonts.get(), b->Fonts.get());

  a->Fonts->Append("Helvetica");
  EXPECT_EQ(b->Fonts->Ubound(), -1);
  // FontCount is a separate field that appending to Fonts does not update.
  EXPECT_EQ(a->FontCount, 0);
  // Reading the property hands out the object's own array, not a copy.
  EXPECT_EQ(Cls().FindProperty("Fonts")->get(*a).ToObject().get(), a->Fonts.get());
}

TEST(PrinterClassTest, AnArrayHeldElsewhereOutlivesThePrinter) {
  fw::Ref<fw::Array<std::string>> assigned = fw::CreateArray<std::string>();
  assigned->Append("Courier");
  fw::Ref<printerClass> p = NewPrinter();
  fw::Ref<fw::Array<std::string>> own = p->Fonts;
  // The set replaces the field's reference, so from here on the first array is held only by own.
  Cls().FindProperty("Fonts")->set(*p, Variant(assigned));
  EXPECT_EQ(p->Fonts.get(), assigned.get());

  p = nullptr;
  // A count of 1 on both arrays means the destroyed printer let go of the assigned one and kept no
  // hold on the first.
  EXPECT_EQ(assigned->RefCount(), 1);
  EXPECT_EQ((*assigned)[0], "Courier");
  EXPECT_EQ(own->RefCount(), 1);
  EXPECT_EQ(own->Ubound(), -1);
}

// Catches two names bound to one field and a name bound to a field of
// another type.
TEST(PrinterClassTest, WritingAPropertyByNameChangesThatPropertyOnly) {
  const auto& props = Cls().Properties();
  for (size_t i = 0; i < props.size(); ++i) {
    fw::Ref<printerClass> p = NewPrinter();
    const std::vector<Variant> before = Snapshot(*p);
    const Variant sample = SampleOf(props[i].type);
    // Each pass uses a new printer, so earlier writes never show in before.
    props[i].set(*p, sample);
    const std::vector<Variant> after = Snapshot(*p);
    EXPECT_EQ(after[i], sample) << props[i].name;
    for (size_t j = 0; j < props.size(); ++j) {
      if (j == i) continue;
      EXPECT_EQ(after[j], before[j]) << "writing " << props[i].name << " changed " << props[j].name;
    }
  }
}

TEST(PrinterClassTest, LikeNamedFieldsAreSeparateValues) {
  using P = printerClass;
  // Pointers to member let one lambda set each like-named field directly, without going through
  // the property table.
  const std::vector<std::pair<const char*, bool P::*>> flags{
      {"Bold", &P::Bold},     {"FontBold", &P::FontBold},     {"Italic", &P::Italic},
      {"FontItalic", &P::FontItalic}, {"Underline", &P::Underline}, {"FontUnderline", &P::FontUnderline}};
  const std::vector<std::pair<const char*, std::string P::*>> names{
      {"Font", &P::Font}, {"FontName", &P::FontName}, {"TextFont", &P::TextFont}};

  auto expectOnlyChanged = [](const char* name, auto assign) {
    fw::Ref<printerClass> p = NewPrinter();
    const std::vector<Variant> before = Snapshot(*p);
    assign(*p);
    const std::vector<Variant> after = Snapshot(*p);
    const size_t changed = IndexOf(name);
    for (size_t j = 0; j < after.size(); ++j)
      EXPECT_EQ(after[j] != before[j], j == changed) << "setting " << name << ", property " << j;
  };
  for (const auto& [name, field] : flags) expectOnlyChanged(name, [f = field](P& p) { p.*f = true; });
  for (const auto& [name, field] : names) expectOnlyChanged(name, [f = field](P& p) { p.*f = "Arial"; });
}

TEST(PrinterClassTest, WritesStoreAnyValueUnchecked) {
  fw::Ref<printerClass> p = NewPrinter();
  // Values of the wrong sign or of another type are stored as given: TextSize is a Variant and
  // takes a string, and Fonts takes nil, which leaves p->Fonts null.
  const std::vector<std::pair<const char*, Variant>> cases{
      {"Copies", Variant(int32_t{-5})},
      {"FontSize", Variant(-1.5f)},
      {"TextSize", Variant("12pt")},
      {"Fonts", Variant()},
  };
  for (const auto& [name, value] : cases) {
    Cls().FindProperty(name)->set(*p, value);
    EXPECT_EQ(Cls().FindProperty(name)->get(*p), value) << name;
  }
  EXPECT_FALSE(p->Fonts);
}

TEST(PrinterClassTest, RegistryListsFourteenMethodsThenFortyEightProperties) {
  EXPECT_EQ(fw::ClassRegistry::Find("printerClass"), &Cls());
  EXPECT_EQ(Cls().Parent(), nullptr);
  const auto& members = Cls().Members();
  const auto& methods = printer_members::kMethods;
  const auto& properties = printer_members::kProperties;
  // The member list holds the methods first and then the properties: 14 + 48 = 62 entries.
  ASSERT_EQ(members.size(), methods.size() + properties.size());

  // Slots lists only methods, so the two Print overloads appear as separate slots, with arities 1
  // and 40.
  const std::vector<const fw::Slot*> slots = Cls().Slots();
  ASSERT_EQ(slots.size(), methods.size());
  for (size_t i = 0; i < methods.size(); ++i) {
    EXPECT_EQ(members[i].kind, fw::MemberInfo::Kind::Method);
    EXPECT_EQ(members[i].name, methods[i].name);
    EXPECT_EQ(members[i].scope, fw::Scope::Public);
    EXPECT_TRUE(members[i].callable);
    EXPECT_EQ(slots[i]->name, methods[i].name);
    EXPECT_EQ(slots[i]->arity, methods[i].arity) << methods[i].name;
  }
  for (size_t i = 0; i < properties.size(); ++i) {
    const fw::MemberInfo& m = members[methods.size() + i];
    EXPECT_EQ(m.kind, fw::MemberInfo::Kind::Property);
    EXPECT_EQ(m.name, properties[i].name);
    EXPECT_EQ(m.signature, properties[i].type) << properties[i].name;
    EXPECT_EQ(m.scope, fw::Scope::Public);
  }
}

TEST(PrinterClassTest, TheRegistryCreatesObjectsWithTheirFieldInitialiser) {
  fw::Ref<fw::Object> obj = Cls().NewObject();
  // An object made by the registry must cast to printerClass and carry the same Fonts initialiser
  // as one made by RuntimeNewObject.
  fw::Ref<printerClass> p = fw::RuntimeCheckCast<printerClass>(obj);
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->Fonts);
  EXPECT_EQ(p->Fonts->Ubound(), -1);
}

class PrinterMethodsTest : public ::testing::Test {
 protected:
  // Non-zero values, so a method that reset a property would show.
  void SetUp() override {
    // Non-zero values, so a method that reset a property would show up in the snapshot.
    p->Bold = true;
    p->Copies = 3;
    p->Port = "LPT1";
    p->TextSize = Variant(int32_t{10});
    p->Fonts->Append("Courier");
    before = Snapshot(*p);
  }
  fw::Ref<printerClass> p = NewPrinter();
  std::vector<Variant> before;
};

TEST_F(PrinterMethodsTest, EveryMethodByNameWithNilArgumentsReturnsAtOnceAndChangesNothing) {
  for (const printer_members::Method& m : printer_members::kMethods) {
    // m.arity default Variants, each of them nil.
    const std::vector<Variant> nils(m.arity);
    const Variant result = Cls().Invoke(*p, m.name, nils);
    if (m.measures) {
      EXPECT_EQ(result, Variant(0.0f)) << m.name;
    } else {
      EXPECT_TRUE(result.IsNil()) << m.name;
    }
    EXPECT_EQ(Snapshot(*p), before) << m.name << " changed a property";
  }
  // Ubound 0 means "Courier" from SetUp is still the only element.
  EXPECT_EQ(p->Fonts->Ubound(), 0);
}

TEST_F(PrinterMethodsTest, ArgumentsAreOnlyBorrowedAndEmptyValuesAccepted) {
  fw::Ref<fw::Array<Variant>> values = fw::CreateArray<Variant>();
  fw::Ref<fw::Object> picture(new fw::Object());
  {
    const std::vector<Variant> printArgs{Variant(values)};
    std::vector<Variant> paintArgs(10);
    paintArgs[0] = Variant(picture);
    EXPECT_TRUE(Cls().Invoke(*p, "Print", printArgs).IsNil());
    EXPECT_TRUE(Cls().Invoke(*p, "PaintPicture", paintArgs).IsNil());
    const std::vector<Variant> emptyText{Variant("")};
    EXPECT_EQ(Cls().Invoke(*p, "TextWidth", emptyText), Variant(0.0f));
    EXPECT_EQ(Cls().Invoke(*p, "TextHeight", emptyText), Variant(0.0f));
  }
  // The argument vectors are gone by now, so a count of 1 shows that no call kept a reference.
  EXPECT_EQ(values->RefCount(), 1);
  EXPECT_EQ(picture->RefCount(), 1);
  EXPECT_EQ(Snapshot(*p), before);
}

// Print is two overloads, not a variable argument list.
TEST_F(PrinterMethodsTest, PrintTakesOneArrayOrExactlyFortyValues) {
  // 2, 39 and 41 match neither registered arity (1 or 40), so the call finds no method and raises.
  for (size_t arity : {size_t{2}, size_t{39}, size_t{41}}) {
    const std::vector<Variant> args(arity, Variant(int32_t{1}));
    EXPECT_THROW(Cls().Invoke(*p, "Print", args), fw::UnsupportedOperationException) << arity;
  }
  const std::vector<Variant> forty(40, Variant("text"));
  EXPECT_TRUE(Cls().Invoke(*p, "Print", forty).IsNil());
}

// The measures answer zero for real arguments too, not only for nil ones.
TEST_F(PrinterMethodsTest, MeasuresAreZeroWhateverTheArguments) {
  EXPECT_EQ(p->ScaleX(100.0f, 1, 3), 0.0f);
  // The last two arguments are passed as {}.
  EXPECT_EQ(p->ScaleY(-100.0f, {}, {}), 0.0f);
  EXPECT_EQ(p->TextHeight("Hg"), 0.0f);
  EXPECT_EQ(p->TextWidth("a rather long line of text"), 0.0f);
  EXPECT_EQ(Snapshot(*p), before);
}

// Long strings live on the heap, so the moment each one is let go shows.
TEST(PrinterClassTest, ReleaseDropsTheEightHeldValuesInDeclarationOrder) {
  fw::Ref<printerClass> p = NewPrinter();
  // The raw object is owned by the Ref stored in TextSize from the next line on.
  auto* held = new fw::Object();
  p->TextSize = Variant(fw::Ref<fw::Object>(held));
  p->Font = "font: long enough for the heap";
  p->FontName = "font name: long enough for the heap";
  p->TextFont = "text font: long enough for the heap";
  p->DeviceName = "device: long enough for the heap";
  p->DriverName = "driver: long enough for the heap";
  p->Port = "port: long enough for the heap";
  // 0 is TextSize's object, 1 to 5 are the five strings, 6 is the Fonts array and 7 is Port. This
  // is also their relative order in kProperties.
  const std::vector<const void*> blocks{held,
                                        p->Font.data(),
                                        p->FontName.data(),
                                        p->TextFont.data(),
                                        p->DeviceName.data(),
                                        p->DriverName.data(),
                                        p->Fonts.get(),
                                        p->Port.data()};
  testing_support::FreeOrder order(blocks);
  p = nullptr;
  EXPECT_EQ(order.Freed(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
