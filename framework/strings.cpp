#include "framework/strings.h"

#include <QList>
#include <QString>

namespace fw {
namespace {

QString ToQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

int32_t Len(std::string_view s) { return static_cast<int32_t>(ToQ(s).toUcs4().size()); }

std::string Mid(std::string_view s, int32_t start, int32_t length) {
  if (start < 1 || length <= 0) return {};
  QList<uint> chars = ToQ(s).toUcs4();
  qsizetype from = start - 1;
  if (from >= chars.size()) return {};
  QList<uint> part = chars.mid(from, length);
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(part.constData()), part.size()).toStdString();
}

int32_t Asc(std::string_view s) {
  QList<uint> chars = ToQ(s).toUcs4();
  return chars.isEmpty() ? 0 : static_cast<int32_t>(chars.front());
}

// Character by character (simple case mapping), so the result has as many
// characters as the input: "\uFB00" does not become "FF".
std::string Uppercase(std::string_view s) {
  QList<uint> chars = ToQ(s).toUcs4();
  for (uint& c : chars) c = QChar::toUpper(static_cast<char32_t>(c));
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size()).toStdString();
}

}  // namespace fw
