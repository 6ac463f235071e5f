// Property-set entries as readable lines ("Left = 32", "Caption = \"Back\""),
// so that a failed comparison names the entry that differs.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "framework/property_blob.h"

namespace testing_support {

inline std::vector<std::string> Show(const std::vector<fw::BlobEntry>& entries) {
  std::vector<std::string> out;
  for (const fw::BlobEntry& e : entries) {
    std::string value;
    if (auto i = std::get_if<int32_t>(&e.value)) value = std::to_string(*i);
    if (auto b = std::get_if<bool>(&e.value)) value = *b ? "true" : "false";
    if (auto c = std::get_if<fw::Colour>(&e.value)) {
      value = "rgb " + std::to_string(c->c0) + "," + std::to_string(c->c1) + "," + std::to_string(c->c2);
    }
    if (auto s = std::get_if<std::string>(&e.value)) value = '"' + *s + '"';
    out.push_back(e.name + " = " + value);
  }
  return out;
}

}  // namespace testing_support
