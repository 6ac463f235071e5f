/*
 * Exercises ErrorClass through its registered class info. The registry must list two methods and
 * six typed properties, the properties must be separate fields, and Clear and Raise must change
 * and throw nothing. Releasing an object must free its three strings in a fixed order, watched
 * through FreeOrder.
 */
#include "application/error_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/free_order.h"
#include "framework/class_info.h"

namespace {

using fw::Variant;

const fw::ClassInfo& Cls() { return ErrorClass::Class(); }
fw::Ref<ErrorClass> NewError() { return fw::RuntimeNewObject<ErrorClass>(Cls()); }

// Reads each property through its registered getter in registry order, so comparing two snapshots
// compares all six values at once.
std::vector<Variant> Snapshot(const ErrorClass& e) {
  std::vector<Variant> values;
  for (const fw::PropertyAccess& prop : Cls().Properties()) values.push_back(prop.get(e));
  return values;
}

TEST(ErrorClassTest, RegistryListsTwoMethodsAndSixPropertiesWithTheirDefaults) {
  EXPECT_EQ(fw::ClassRegistry::Find("ErrorClass"), &Cls());
  EXPECT_EQ(Cls().Parent(), nullptr);
  const std::vector<const fw::Slot*> slots = Cls().Slots();
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[0]->name, "Clear");
  EXPECT_EQ(slots[1]->name, "Raise");

  struct Expected {
    const char* name;
    const char* type;
    Variant zero;
  };
  const std::vector<Expected> expected{
      {"Description", "String", Variant(std::string())}, {"HelpContext", "Int32", Variant(int32_t{0})},
      {"HelpFile", "String", Variant(std::string())},    {"LastDllError", "Int32", Variant(int32_t{0})},
      {"Number", "Int32", Variant(int32_t{0})},          {"Source", "String", Variant(std::string())},
  };
  const auto& props = Cls().Properties();
  ASSERT_EQ(props.size(), expected.size());
  fw::Ref<ErrorClass> e = NewError();
  // The comparison goes by position, so the registry must list the properties in this order. A
  // fresh getter must return a zero of the same alternative, Int32 0 rather than Int64 0, because
  // Variant equality compares alternatives.
  for (size_t i = 0; i < props.size(); ++i) {
    EXPECT_EQ(props[i].name, expected[i].name);
    EXPECT_EQ(props[i].type, expected[i].type);
    EXPECT_EQ(props[i].get(*e), expected[i].zero) << props[i].name;
  }
}

TEST(ErrorClassTest, PropertiesAreSeparateStoredValues) {
  fw::Ref<ErrorClass> e = NewError();
  const auto& props = Cls().Properties();
  for (size_t i = 0; i < props.size(); ++i) {
    // Each property gets a value tied to its index, strings "value 0" and so on and Int32 -1, -2
    // and so on (i = 1 gives -2), so two properties that shared storage would read back the later
    // value.
    const Variant value = props[i].type == "String" ? Variant("value " + std::to_string(i)) : Variant(int32_t(-1 - i));
    props[i].set(*e, value);
  }
  for (size_t i = 0; i < props.size(); ++i) {
    const Variant value = props[i].type == "String" ? Variant("value " + std::to_string(i)) : Variant(int32_t(-1 - i));
    EXPECT_EQ(props[i].get(*e), value) << props[i].name;
  }
}

// Number non-zero included: Raise must not turn the stored error into an exception.
TEST(ErrorClassTest, ClearAndRaiseChangeNothingAndRaiseNothing) {
  fw::Ref<ErrorClass> e = NewError();
  e->Description = "Disk full";
  e->HelpContext = 12;
  e->HelpFile = "help.txt";
  e->LastDllError = 5;
  e->Number = 61;
  e->Source = "Setup";
  const std::vector<Variant> before = Snapshot(*e);

  for (const char* method : {"Clear", "Raise"}) {
    Variant result;
    // Calls each method by name through the class info, the way program code calls it; a nil
    // result means no return value.
    EXPECT_NO_THROW(result = Cls().Invoke(*e, method)) << method;
    EXPECT_TRUE(result.IsNil()) << method;
    EXPECT_EQ(Snapshot(*e), before) << method;
  }
}

TEST(ErrorClassTest, ReleaseDropsDescriptionHelpFileSourceInThatOrder) {
  fw::Ref<ErrorClass> e = NewError();
  // The strings are made long enough to live in separate heap blocks, so data() gives an address
  // that the global operator delete sees when the string is freed.
  e->Description = "description: long enough for the heap";
  e->HelpFile = "help file: long enough for the heap";
  e->Source = "source: long enough for the heap";
  testing_support::FreeOrder order({e->Description.data(), e->HelpFile.data(), e->Source.data()});
  // Dropping the only reference destroys the object; the expected 0, 1, 2 stands for Description,
  // HelpFile, Source.
  e = nullptr;
  EXPECT_EQ(order.Freed(), (std::vector<int>{0, 1, 2}));
}

}  // namespace
