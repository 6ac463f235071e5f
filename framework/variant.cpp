/*
 * Variant's conversions visit the stored alternative with one overload set per target type: nil
 * gives the target's default, bool gives 0 or 1 or "True" and "False", strings are parsed for
 * numbers, and numbers convert between each other. An object reference converts only through
 * ToObject, and each pairing with no conversion throws TypeMismatchException naming the expected
 * type.
 */
#include "framework/variant.h"

#include <cmath>

namespace fw {
namespace {

// The generic `auto n` lambda catches the four numeric alternatives; the other alternatives match
// their non-template lambdas, which win over the template.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};

[[noreturn]] void Mismatch(const char* to) { throw TypeMismatchException(std::string("type mismatch: expected ") + to); }

}  // namespace

bool Variant::ToBoolean() const {
  return std::visit(Overload{[](std::monostate) { return false; }, [](bool b) { return b; },
                             [](const std::string&) -> bool { Mismatch("Boolean"); },
                             [](const Ref<Object>&) -> bool { Mismatch("Boolean"); },
                             [](auto n) { return n != 0; }},
                    value_);
}

int64_t Variant::ToInt64() const {
  // Floating values are rounded half away from zero through std::llround: 2.5 gives 3, -2.5 gives
  // -3.
  return std::visit(Overload{[](std::monostate) -> int64_t { return 0; }, [](bool b) -> int64_t { return b ? 1 : 0; },
                             [](const std::string& s) -> int64_t {
                               try {
                                 // std::stoll skips leading spaces and stops at the first
                                 // character it cannot use, so "12abc" gives 12; an empty or
                                 // non-numeric string, or one out of int64 range, throws and
                                 // becomes a mismatch.
                                 return std::stoll(s);
                               } catch (const std::exception&) {
                                 Mismatch("Integer");
                               }
                             },
                             [](const Ref<Object>&) -> int64_t { Mismatch("Integer"); },
                             [](auto n) -> int64_t { return static_cast<int64_t>(std::llround(static_cast<double>(n))); }},
                    value_);
}

// The int64 result is narrowed by a plain cast, so it wraps modulo 2^32: 4294967297 gives 1.
int32_t Variant::ToInt32() const { return static_cast<int32_t>(ToInt64()); }

double Variant::ToDouble() const {
  return std::visit(Overload{[](std::monostate) { return 0.0; }, [](bool b) { return b ? 1.0 : 0.0; },
                             [](const std::string& s) -> double {
                               try {
                                 return std::stod(s);
                               } catch (const std::exception&) {
                                 Mismatch("Double");
                               }
                             },
                             [](const Ref<Object>&) -> double { Mismatch("Double"); },
                             [](auto n) { return static_cast<double>(n); }},
                    value_);
}

std::string Variant::ToString() const {
  // std::to_string formats float and double with six decimals, so 1.5 gives "1.500000".
  return std::visit(Overload{[](std::monostate) { return std::string(); },
                             [](bool b) { return std::string(b ? "True" : "False"); },
                             [](const std::string& s) { return s; },
                             [](const Ref<Object>&) -> std::string { Mismatch("String"); },
                             [](auto n) { return std::to_string(n); }},
                    value_);
}

Ref<Object> Variant::ToObject() const {
  if (IsNil()) return nullptr;
  // Nil has already returned a null reference above, so only a held object gets here; each other
  // alternative falls through to the mismatch.
  if (auto* r = std::get_if<Ref<Object>>(&value_)) return *r;
  Mismatch("Object");
}

}  // namespace fw
