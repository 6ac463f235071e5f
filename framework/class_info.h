// The class registry: what the framework knows of each class, built once and
// looked up by qualified name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/exceptions.h"
#include "framework/object.h"
#include "framework/variant.h"

namespace fw {

enum class Scope { Public, Private, Hidden };

// A virtual operation: a method reachable through the class's method table.
struct Slot {
  std::string name;
  std::string signature;
  size_t arity = 0;
  std::function<Variant(Object&, std::span<const Variant>)> invoke;
};

// One declared member, as the framework lists it.
struct MemberInfo {
  enum class Kind { Method, Property };
  Kind kind = Kind::Method;
  std::string name;
  std::string signature;  // a method's parameter list and result; a property's type
  Scope scope = Scope::Public;
  bool callable = false;  // methods with a slot are callable by name
};

struct PropertyAccess {
  std::string name;
  std::string type;
  std::function<Variant(const Object&)> get;
  std::function<void(Object&, const Variant&)> set;
};

// Binds one of the class's events to a handler method in its method table.
struct EventEntry {
  std::string event;
  std::string handler;
};

class ClassInfo {
 public:
  const std::string& Name() const noexcept { return name_; }
  const ClassInfo* Parent() const noexcept { return parent_; }
  bool IsSubclassOf(const ClassInfo& other) const noexcept;

  // The method table, the parent's operations first; an override keeps the
  // place of the operation it overrides.
  std::vector<const Slot*> Slots() const;
  const std::vector<MemberInfo>& Members() const noexcept { return members_; }
  const std::vector<PropertyAccess>& Properties() const noexcept { return properties_; }
  const std::vector<EventEntry>& Events() const noexcept { return events_; }
  const PropertyAccess* FindProperty(std::string_view name) const;
  // The handler bound to an event by this class or the nearest ancestor.
  const EventEntry* FindEvent(std::string_view event) const;

  // Calls a method by name; overloads are told apart by the number of
  // arguments. Raises UnsupportedOperationException when none fits.
  Variant Invoke(Object& self, std::string_view method, std::span<const Variant> args = {}) const;

  // Creation: every field zero, nil or empty, then the field initialisers of
  // the class chain (base first). No constructor runs.
  Ref<Object> NewObject() const;
  bool IsAbstract() const noexcept { return !allocate_; }

 private:
  template <class T>
  friend class ClassBuilder;
  friend class Object;
  void RunReleaseRoutines(Object& obj) const;

  std::string name_;
  const ClassInfo* parent_ = nullptr;
  std::function<Object*()> allocate_;
  std::function<void(Object&)> fieldInit_;
  std::function<void(Object&)> release_;
  std::vector<Slot> slots_;
  std::vector<MemberInfo> members_;
  std::vector<PropertyAccess> properties_;
  std::vector<EventEntry> events_;
};

class ClassRegistry {
 public:
  // Takes ownership; a name can be registered once.
  static const ClassInfo& Add(std::unique_ptr<ClassInfo> info);
  static const ClassInfo* Find(std::string_view name);
  // Every registration in the order it was made.
  static std::vector<const ClassInfo*> All();
};

template <class T>
Ref<T> RuntimeNewObject(const ClassInfo& cls) {
  return Ref<T>(dynamic_cast<T*>(cls.NewObject().get()));
}

// The checked cast: nil when the object is not of the class asked for.
template <class T, class U>
Ref<T> RuntimeCheckCast(const Ref<U>& from) {
  return Ref<T>(dynamic_cast<T*>(from.get()));
}

// Describes a C++ class to the registry:
//   ClassBuilder<App>("App", &Application::Class()).Method("Event_Open", &App::Event_Open)...Register();
template <class T>
class ClassBuilder {
 public:
  ClassBuilder(std::string name, const ClassInfo* parent) : info_(std::make_unique<ClassInfo>()) {
    info_->name_ = std::move(name);
    info_->parent_ = parent;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info_->allocate_ = [] { return static_cast<Object*>(new T()); };
    }
  }

  ClassBuilder& FieldInitializer(void (*init)(T&)) {
    info_->fieldInit_ = [init](Object& o) { init(static_cast<T&>(o)); };
    return *this;
  }
  ClassBuilder& ReleaseRoutine(void (*release)(T&)) {
    info_->release_ = [release](Object& o) { release(static_cast<T&>(o)); };
    return *this;
  }

  // A virtual operation: takes the next slot and is listed as a member.
  template <class R, class C, class... A>
  ClassBuilder& Method(std::string name, R (C::*fn)(A...), Scope scope = Scope::Public,
                       std::string signature = {}) {
    static_assert(std::is_base_of_v<C, T>);
    if (signature.empty()) signature = DefaultSignature(sizeof...(A));
    Slot slot{name, signature, sizeof...(A), [fn](Object& self, std::span<const Variant> args) -> Variant {
                if (args.size() != sizeof...(A))
                  throw UnsupportedOperationException("wrong number of arguments");
                return Call(static_cast<T&>(self), fn, args, std::index_sequence_for<A...>{});
              }};
    info_->slots_.push_back(std::move(slot));
    info_->members_.push_back({MemberInfo::Kind::Method, std::move(name), std::move(signature), scope, true});
    return *this;
  }

  // A member described to the framework but not in the method table (private methods).
  ClassBuilder& Describe(std::string name, std::string signature, Scope scope) {
    info_->members_.push_back({MemberInfo::Kind::Method, std::move(name), std::move(signature), scope, false});
    return *this;
  }

  // A plain stored property.
  template <class V, class C>
  ClassBuilder& Property(std::string name, V C::*field, std::string type, Scope scope = Scope::Public) {
    static_assert(std::is_base_of_v<C, T>);
    PropertyAccess access{name, type,
                          [field](const Object& o) { return Variant(static_cast<const T&>(o).*field); },
                          [field](Object& o, const Variant& v) { static_cast<T&>(o).*field = VariantTo<V>(v); }};
    info_->properties_.push_back(std::move(access));
    info_->members_.push_back({MemberInfo::Kind::Property, std::move(name), std::move(type), scope, false});
    return *this;
  }

  ClassBuilder& Event(std::string event, std::string handler) {
    info_->events_.push_back({std::move(event), std::move(handler)});
    return *this;
  }

  const ClassInfo& Register() { return ClassRegistry::Add(std::move(info_)); }

 private:
  static std::string DefaultSignature(size_t arity) {
    if (arity == 0) return "(  )";
    std::string s = "( ";
    for (size_t i = 0; i < arity; ++i) s += i ? ", Variant" : "Variant";
    return s + " )";
  }

  template <class R, class C, class... A, size_t... I>
  static Variant Call(T& self, R (C::*fn)(A...), std::span<const Variant> args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      (self.*fn)(VariantTo<std::remove_cvref_t<A>>(args[I])...);
      return Variant();
    } else {
      return Variant((self.*fn)(VariantTo<std::remove_cvref_t<A>>(args[I])...));
    }
  }

  std::unique_ptr<ClassInfo> info_;
};

}  // namespace fw
