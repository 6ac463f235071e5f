/*
 * Keeps one process-wide registry that owns every class description and finds it by name, and
 * answers questions about a class by walking from it up its parent chain. Method calls, property
 * lookups and event bindings all take the nearest class that declares a match, so a subclass's
 * entry hides an ancestor's. Registration refuses a name already taken. Creation allocates the
 * object, ties it to its class and runs the field initialisers base first, while release routines
 * run from the class itself up to its root.
 */
#include "framework/class_info.h"

#include <algorithm>
#include <map>

namespace fw {
namespace {

// The vector owns the descriptions and keeps registration order for All; the transparent
// comparator lets Find look up a string_view without building a string.
struct Registry {
  std::vector<std::unique_ptr<ClassInfo>> classes;
  std::map<std::string, const ClassInfo*, std::less<>> byName;
};

// A function-local static is built on first use, so registrations made from other static
// initialisers find it ready.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

const ClassInfo& ClassRegistry::Add(std::unique_ptr<ClassInfo> info) {
  Registry& r = TheRegistry();
  // The check comes before ownership moves, so a rejected description is destroyed along with the
  // unique_ptr.
  if (r.byName.count(info->Name())) throw RuntimeException("class registered twice: " + info->Name());
  // The reference is taken first because the push_back below empties the unique_ptr.
  const ClassInfo& added = *info;
  r.byName.emplace(info->Name(), info.get());
  r.classes.push_back(std::move(info));
  return added;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
  Registry& r = TheRegistry();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::All() {
  std::vector<const ClassInfo*> all;
  for (const auto& c : TheRegistry().classes) all.push_back(c.get());
  return all;
}

bool ClassInfo::IsSubclassOf(const ClassInfo& other) const noexcept {
  for (const ClassInfo* c = this; c; c = c->parent_)
    if (c == &other) return true;
  return false;
}

std::vector<const Slot*> ClassInfo::Slots() const {
  // The parent's table comes first. Example: if the parent has Open/0 and Close/0 and the child
  // declares Close/0 and Save/1, the result is the parent's Open, the child's Close and then Save.
  std::vector<const Slot*> table = parent_ ? parent_->Slots() : std::vector<const Slot*>{};
  for (const Slot& s : slots_) {
    // An override takes over its parent's slot; only new operations add one.
    auto inherited = std::find_if(table.begin(), table.end(), [&](const Slot* t) {
      // The same name with another arity is a separate overload and gets its own slot.
      return t->name == s.name && t->arity == s.arity;
    });
    if (inherited != table.end())
      *inherited = &s;
    else
      table.push_back(&s);
  }
  return table;
}

const PropertyAccess* ClassInfo::FindProperty(std::string_view name) const {
  for (const ClassInfo* c = this; c; c = c->parent_)
    for (const PropertyAccess& p : c->properties_)
      if (p.name == name) return &p;
  return nullptr;
}

const EventEntry* ClassInfo::FindEvent(std::string_view event) const {
  for (const ClassInfo* c = this; c; c = c->parent_)
    for (const EventEntry& e : c->events_)
      if (e.event == event) return &e;
  return nullptr;
}

Variant ClassInfo::Invoke(Object& self, std::string_view method, std::span<const Variant> args) const {
  for (const ClassInfo* c = this; c; c = c->parent_)
    for (const Slot& s : c->slots_)
      if (s.name == method && s.arity == args.size()) return s.invoke(self, args);
  throw UnsupportedOperationException(name_ + " has no method " + std::string(method) + " taking " +
                                      std::to_string(args.size()) + " arguments");
}

Ref<Object> ClassInfo::NewObject() const {
  // No allocator is set for abstract classes or for those without a default constructor.
  if (!allocate_) throw UnsupportedOperationException("cannot create an object of class " + name_);
  Ref<Object> obj(allocate_());
  obj->class_ = this;
  std::vector<const ClassInfo*> chain;
  // The chain is gathered from derived to base and then run in reverse, so a subclass's
  // initialiser can overwrite what its base set.
  for (const ClassInfo* c = this; c; c = c->parent_) chain.push_back(c);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if ((*it)->fieldInit_) (*it)->fieldInit_(*obj);
  return obj;
}

void ClassInfo::RunReleaseRoutines(Object& obj) const {
  for (const ClassInfo* c = this; c; c = c->parent_)
    if (c->release_) c->release_(obj);
}

}  // namespace fw
