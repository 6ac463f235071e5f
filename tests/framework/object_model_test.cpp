// Counted references, creation, the class registry, the checked cast and Variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/class_info.h"
#include "framework/exceptions.h"
#include "framework/object.h"
#include "framework/variant.h"

using fw::Ref;
using fw::Variant;

namespace {

// A single list shared by the whole test binary; the initialisers, release routines and the Node
// destructor append to it, and tests compare its exact order, so SetUp clears it and some tests
// clear it again just before the steps they check.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// No member initialisers: creation alone must zero these. The allocator hands
// out dirty memory so a missed zeroing shows.
class Base : public fw::Object {
 public:
  static const fw::ClassInfo& Class();
  // Fills every byte of a new object with a nonzero pattern, so a field that creation fails to
  // zero reads as garbage instead of passing by luck; operator delete frees it through the global
  // operator.
  static void* operator new(size_t size) {
    void* p = ::operator new(size);
    std::memset(p, 0xA5, size);
    return p;
  }
  static void operator delete(void* p) { ::operator delete(p); }

  // Registered as an ordinary method named "Constructor"; the creation test expects no
  // "Constructor" entry in the log, so RuntimeNewObject must not call it.
  void Constructor() { Log().push_back("Constructor"); }
  std::string Greet() { return "base"; }
  // Registered under the same name as Greet but with one parameter, so the registry holds "Greet"
  // at arity 0 and arity 1, and Invoke picks between them by argument count.
  std::string GreetName(std::string name) { return "hello " + name; }
  // Reached through Invoke with Variant arguments, so each argument is converted to int32_t before
  // the call: the text "40" converts and gives 42, while "x" must raise TypeMismatchException.
  int32_t Sum(int32_t a, int32_t b) { return a + b; }

  // None of these has an initialiser, yet after RuntimeNewObject they must read 0, 0.0, empty and
  // nil despite the dirty allocation. initStamp is then set to 7 by the Base field initialiser,
  // and ratio has no registered property.
  int32_t count;
  double ratio;
  std::string label;
  Ref<Base> peer;
  int32_t initStamp;
};

// Its field initialiser reads initStamp, and its zero-argument "Greet" replaces Base's Greet in
// the slot list while keeping Base's position there.
class Derived : public Base {
 public:
  static const fw::ClassInfo& Class();
  std::string GreetDerived() { return "derived"; }
  void Extra() {}
  // Set by the Derived initialiser to initStamp + 1, which is 8 only if the Base initialiser
  // already stored 7.
  int32_t derivedStamp;
};

// A root class with nothing registered, used as the sideways target for IsA, the checked cast and
// the type check on the Peer property.
class Unrelated : public fw::Object {
 public:
  static const fw::ClassInfo& Class();
};

// The function-local static builds and registers the class on the first call only; later calls
// return the same ClassInfo, so the registry never sees a second registration under this name. A
// nullptr parent makes the class a root, and Peer's declared type is Base's own qualified name, so
// setting Peer checks the value's class against Base.
const fw::ClassInfo& Base::Class() {
  static const fw::ClassInfo& info = fw::ClassBuilder<Base>("ObjectModelTest.Base", nullptr)
                                         .FieldInitializer([](Base& b) {
                                           Log().push_back("init Base");
                                           b.initStamp = 7;
                                         })
                                         .ReleaseRoutine([](Base&) { Log().push_back("release Base"); })
                                         .Method("Constructor", &Base::Constructor)
                                         .Method("Greet", &Base::Greet)
                                         .Method("Greet", &Base::GreetName)
                                         .Method("Sum", &Base::Sum)
                                         .Property("Count", &Base::count, "Int32")
                                         .Property("Label", &Base::label, "String")
                                         .Property("Peer", &Base::peer, "ObjectModelTest.Base")
                                         .Register();
  return info;
}

const fw::ClassInfo& Derived::Class() {
  // Passing &Base::Class() as the parent registers Base first, which is why ClassRegistry::All
  // lists Base ahead of Derived.
  static const fw::ClassInfo& info = fw::ClassBuilder<Derived>("ObjectModelTest.Derived", &Base::Class())
                                         // Reads what the base initialiser stored: base-first order.
                                         .FieldInitializer([](Derived& d) {
                                           Log().push_back("init Derived");
                                           d.derivedStamp = d.initStamp + 1;
                                         })
                                         .ReleaseRoutine([](Derived&) { Log().push_back("release Derived"); })
                                         .Method("Greet", &Derived::GreetDerived)
                                         .Method("Extra", &Derived::Extra)
                                         .Register();
  return info;
}

const fw::ClassInfo& Unrelated::Class() {
  static const fw::ClassInfo& info = fw::ClassBuilder<Unrelated>("ObjectModelTest.Unrelated", nullptr).Register();
  return info;
}

// A chain link whose release drops its hold on the next link.
class Node : public fw::Object {
 public:
  // Created with plain new rather than through a ClassInfo, and held by Ref; the destructor's log
  // entry shows exactly when the last reference went away.
  explicit Node(std::string n) : name(std::move(n)) {}
  ~Node() override { Log().push_back("gone " + name); }
  std::string name;
  Ref<Node> next;
};

class ObjectModelTest : public ::testing::Test {
 protected:
  // Calling Derived::Class() also registers its parent Base, so Find and All see all three classes
  // in every test; the log is then cleared of whatever earlier tests left in it.
  void SetUp() override {
    Derived::Class();
    Unrelated::Class();
    Log().clear();
  }
};

TEST_F(ObjectModelTest, ReleaseRunsAtTheLastReferenceMostDerivedFirst) {
  // The two "init" entries logged by creation are cleared so that only the release entries are
  // compared.
  Ref<Derived> first = fw::RuntimeNewObject<Derived>(Derived::Class());
  ASSERT_TRUE(first);
  Log().clear();
  {
    // Converting to Ref<fw::Object> upcasts and shares the same count, so the object is held twice
    // until this scope ends.
    Ref<fw::Object> second = first;
    EXPECT_EQ(first->RefCount(), 2);
  }
  EXPECT_TRUE(Log().empty()) << "released while a reference remained";
  // Dropping the last reference runs the release routines from the most derived class up to the
  // root: Derived first, then Base.
  first = nullptr;
  EXPECT_EQ(Log(), (std::vector<std::string>{"release Derived", "release Base"}));
}

TEST_F(ObjectModelTest, AssignmentTakesTheNewObjectBeforeDroppingTheOld) {
  // `holder` is the only reference to a, and a the only one to b: dropping a
  // first would free b before it is taken.
  Ref<Node> holder(new Node("a"));
  holder->next = Ref<Node>(new Node("b"));
  // Before this line a is held only by holder and b only by a->next. Taking b first raises its
  // count to 2, then a drops to 0, logs "gone a" and releases its next, leaving b at 1; in the
  // opposite order b would be freed before it was taken.
  holder = holder->next;
  EXPECT_EQ(Log(), (std::vector<std::string>{"gone a"}));
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->name, "b");
  EXPECT_EQ(holder->RefCount(), 1);

  // Copying and moving a reference onto itself must leave the count at 1 and must not destroy b.
  Ref<Node>& alias = holder;
  holder = alias;
  holder = std::move(alias);
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->RefCount(), 1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"gone a"}));
  holder = nullptr;
  EXPECT_EQ(Log(), (std::vector<std::string>{"gone a", "gone b"}));
}

TEST_F(ObjectModelTest, UsingNilRaisesNilObjectException) {
  Ref<Node> nil;
  // Both -> and * check for nil and throw NilObjectException instead of dereferencing a null
  // pointer.
  EXPECT_THROW((void)nil->name, fw::NilObjectException);
  EXPECT_THROW((void)*nil, fw::NilObjectException);
}

TEST_F(ObjectModelTest, CreationZeroesFieldsRunsInitialisersBaseFirstAndNoConstructor) {
  Ref<Derived> d = fw::RuntimeNewObject<Derived>(Derived::Class());
  ASSERT_TRUE(d);
  EXPECT_EQ(Log(), (std::vector<std::string>{"init Base", "init Derived"}));
  EXPECT_EQ(d->count, 0);
  EXPECT_EQ(d->ratio, 0.0);
  EXPECT_EQ(d->label, "");
  EXPECT_FALSE(d->peer);
  EXPECT_EQ(d->initStamp, 7);
  EXPECT_EQ(d->derivedStamp, 8);
  // ObjectClass reports the ClassInfo passed to creation, and IsA follows the parent chain, so a
  // Derived is a Base but never an Unrelated.
  EXPECT_EQ(d->ObjectClass(), &Derived::Class());
  EXPECT_TRUE(d->IsA(Base::Class()));
  EXPECT_FALSE(d->IsA(Unrelated::Class()));
}

TEST_F(ObjectModelTest, ClassIsRegisteredOnceAndFoundByQualifiedName) {
  // Lookup takes the qualified name only; the bare class name and the empty string both give
  // nullptr.
  EXPECT_EQ(fw::ClassRegistry::Find("ObjectModelTest.Derived"), &Derived::Class());
  EXPECT_EQ(fw::ClassRegistry::Find("Derived"), nullptr);
  EXPECT_EQ(fw::ClassRegistry::Find(""), nullptr);
  // A second registration under a name already taken throws RuntimeException and leaves the
  // existing entry in place, as the next Find confirms.
  EXPECT_THROW(fw::ClassBuilder<Unrelated>("ObjectModelTest.Derived", nullptr).Register(), fw::RuntimeException);
  EXPECT_EQ(fw::ClassRegistry::Find("ObjectModelTest.Derived"), &Derived::Class());

  const auto all = fw::ClassRegistry::All();
  // Gives a class's index in All, or all.size() when it is absent.
  auto at = [&](const fw::ClassInfo& c) { return std::find(all.begin(), all.end(), &c) - all.begin(); };
  EXPECT_LT(at(Base::Class()), at(Derived::Class()));
}

TEST_F(ObjectModelTest, SlotsListTheParentFirstAndAnOverrideKeepsItsPlace) {
  // Base's slots come first in registration order; Derived's zero-argument Greet takes over index
  // 1, Base's one-argument Greet stays at index 2, and the new Extra is appended. A slot is
  // matched by both name and arity.
  const auto slots = Derived::Class().Slots();
  std::vector<std::string> names;
  for (const fw::Slot* s : slots) names.push_back(s->name + "/" + std::to_string(s->arity));
  EXPECT_EQ(names, (std::vector<std::string>{"Constructor/0", "Greet/0", "Greet/1", "Sum/2", "Extra/0"}));

  Ref<Derived> d = fw::RuntimeNewObject<Derived>(Derived::Class());
  // The slot at index 1 now calls Derived::GreetDerived.
  EXPECT_EQ(slots[1]->invoke(*d, {}), Variant("derived"));
}

TEST_F(ObjectModelTest, InvokeChoosesByNameAndArgumentCount) {
  Ref<Derived> d = fw::RuntimeNewObject<Derived>(Derived::Class());
  const fw::ClassInfo& cls = Derived::Class();
  EXPECT_EQ(cls.Invoke(*d, "Greet"), Variant("derived"));
  const Variant one[] = {Variant("Ann")};
  EXPECT_EQ(cls.Invoke(*d, "Greet", one), Variant("hello Ann"));
  const Variant two[] = {Variant(int32_t{2}), Variant("40")};
  EXPECT_EQ(cls.Invoke(*d, "Sum", two), Variant(int32_t{42}));
  // Greet exists only at arities 0 and 1, so two arguments find no slot and raise
  // UnsupportedOperationException, as an unknown name does; a slot that is found but whose
  // argument cannot be converted raises TypeMismatchException instead.
  EXPECT_THROW(cls.Invoke(*d, "Greet", two), fw::UnsupportedOperationException);
  EXPECT_THROW(cls.Invoke(*d, "Missing"), fw::UnsupportedOperationException);
  const Variant wrong[] = {Variant(int32_t{1}), Variant("x")};
  EXPECT_THROW(cls.Invoke(*d, "Sum", wrong), fw::TypeMismatchException);

  Ref<Base> b = fw::RuntimeNewObject<Base>(Base::Class());
  EXPECT_EQ(Base::Class().Invoke(*b, "Greet"), Variant("base"));
  // Creating d logs "init Base" then "init Derived"; creating a plain Base runs only its own
  // initialiser.
  EXPECT_EQ(Log(), (std::vector<std::string>{"init Base", "init Derived", "init Base"}));
}

TEST_F(ObjectModelTest, PropertiesGetAndSetThroughTheRegistry) {
  Ref<Derived> d = fw::RuntimeNewObject<Derived>(Derived::Class());
  // Properties registered on Base are found through Derived, and the lookup is case-sensitive, so
  // "count" finds nothing even though the field has that name.
  const fw::PropertyAccess* count = Derived::Class().FindProperty("Count");
  const fw::PropertyAccess* peer = Derived::Class().FindProperty("Peer");
  ASSERT_TRUE(count && peer);
  EXPECT_EQ(Derived::Class().FindProperty("count"), nullptr);

  count->set(*d, Variant(int32_t{5}));
  EXPECT_EQ(d->count, 5);
  EXPECT_EQ(count->get(*d), Variant(int32_t{5}));
  // A value that fails conversion leaves the field unchanged.
  EXPECT_THROW(count->set(*d, Variant("five")), fw::TypeMismatchException);
  EXPECT_EQ(d->count, 5);

  Ref<Base> other = fw::RuntimeNewObject<Base>(Base::Class());
  // Peer accepts a Base, refuses an Unrelated without changing the field, and a nil Variant clears
  // it.
  peer->set(*d, Variant(other));
  EXPECT_EQ(d->peer.get(), other.get());
  EXPECT_EQ(peer->get(*d).ToObject().get(), other.get());
  Ref<Unrelated> stranger = fw::RuntimeNewObject<Unrelated>(Unrelated::Class());
  EXPECT_THROW(peer->set(*d, Variant(stranger)), fw::TypeMismatchException);
  EXPECT_EQ(d->peer.get(), other.get());
  peer->set(*d, Variant());
  EXPECT_FALSE(d->peer);
}

// A reference converts on its own only where the pointer does: up, never down
// or sideways, which would hand out an object of the wrong class.
static_assert(std::is_convertible_v<Ref<Derived>, Ref<Base>>);
static_assert(std::is_convertible_v<Ref<Derived>, Ref<fw::Object>>);
static_assert(!std::is_convertible_v<Ref<Base>, Ref<Derived>>);
static_assert(!std::is_constructible_v<Ref<Derived>, Ref<Base>>);
static_assert(!std::is_constructible_v<Ref<Derived>, Ref<fw::Object>>);
static_assert(!std::is_constructible_v<Ref<Unrelated>, Ref<Derived>>);

TEST_F(ObjectModelTest, CheckedCastGivesNilOnAWrongClass) {
  // Both objects are held as Ref<fw::Object>, so the cast can only decide by each object's runtime
  // class.
  Ref<fw::Object> base = fw::RuntimeNewObject<Base>(Base::Class());
  Ref<fw::Object> derived = fw::RuntimeNewObject<Derived>(Derived::Class());
  EXPECT_FALSE(fw::RuntimeCheckCast<Derived>(base));
  EXPECT_FALSE(fw::RuntimeCheckCast<Unrelated>(derived));
  EXPECT_EQ(fw::RuntimeCheckCast<Base>(derived).get(), derived.get());
  // Casting nil gives nil without throwing.
  EXPECT_FALSE(fw::RuntimeCheckCast<Base>(Ref<fw::Object>()));
  EXPECT_EQ(derived->RefCount(), 1) << "a failed or passed cast must leave no reference behind";

  // Creating as the wrong type gives nil and does not leak the object.
  Log().clear();
  // The object is built as a Base ("init Base"), found not to be a Derived, released at once
  // ("release Base"), and nil is returned.
  EXPECT_FALSE(fw::RuntimeNewObject<Derived>(Base::Class()));
  EXPECT_EQ(Log(), (std::vector<std::string>{"init Base", "release Base"}));
}

// One source value per row, with the result expected from each conversion.
struct VariantCase {
  const char* what;
  Variant value;
  bool boolean;
  int64_t integer;
  double real;
  std::string text;
};

TEST(VariantTest, ConvertsBetweenPlainTypes) {
  const VariantCase cases[] = {
      {"nil", Variant(), false, 0, 0.0, ""},
      {"true", Variant(true), true, 1, 1.0, "True"},
      {"false", Variant(false), false, 0, 0.0, "False"},
      {"int32", Variant(int32_t{-42}), true, -42, -42.0, "-42"},
      {"int64", Variant(int64_t{1} << 40), true, int64_t{1} << 40, 1099511627776.0, "1099511627776"},
      {"zero", Variant(int32_t{0}), false, 0, 0.0, "0"},
      {"numeric text", Variant("12"), false, 12, 12.0, "12"},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Text refuses ToBoolean even when it is numeric, although "12" still converts to 12 as an
    // integer and as a real.
    if (c.value.Holds<std::string>())
      EXPECT_THROW(c.value.ToBoolean(), fw::TypeMismatchException);
    else
      EXPECT_EQ(c.value.ToBoolean(), c.boolean);
    EXPECT_EQ(c.value.ToInt64(), c.integer);
    EXPECT_EQ(c.value.ToDouble(), c.real);
    EXPECT_EQ(c.value.ToString(), c.text);
  }
}

TEST(VariantTest, TextIsTextAndObjectsConvertOnlyToObjects) {
  // A const char* argument would normally convert to bool ahead of std::string, so Variant must
  // have a constructor that takes it as text.
  EXPECT_TRUE(Variant("x").Holds<std::string>()) << "a literal must not become a Boolean";
  EXPECT_THROW(Variant("abc").ToInt32(), fw::TypeMismatchException);
  EXPECT_THROW(Variant("abc").ToDouble(), fw::TypeMismatchException);
  EXPECT_THROW(Variant(int32_t{1}).ToObject(), fw::TypeMismatchException);

  Ref<Node> node(new Node("n"));
  Variant holding(node);
  EXPECT_EQ(holding.ToObject().get(), node.get());
  // ToObject hands out a new reference: node and holding hold the object, and the temporary
  // returned by ToObject is released at the end of its expression.
  EXPECT_EQ(node->RefCount(), 2);
  EXPECT_THROW(holding.ToString(), fw::TypeMismatchException);
  EXPECT_THROW(holding.ToInt32(), fw::TypeMismatchException);
  EXPECT_THROW(holding.ToBoolean(), fw::TypeMismatchException);

  EXPECT_FALSE(Variant().ToObject());
  // A nil Ref and nullptr both give a nil Variant, and that equals the default one.
  EXPECT_TRUE(Variant(Ref<Node>()).IsNil());
  EXPECT_TRUE(Variant(nullptr).IsNil());
  EXPECT_EQ(Variant(), Variant(nullptr));
}

}  // namespace
