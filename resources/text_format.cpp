// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/text_format.h"

namespace res {
namespace {

// One field: %[0][width]conversion.
struct Field {
  qsizetype start = 0, end = 0;  // [start, end) in the text
  bool zeroPad = false;
  int width = 0;
  QChar conversion;
};

// The fields of a text, or nothing for a form this program does not use.
std::optional<std::vector<Field>> ParseFields(const QString& text) {
  std::vector<Field> fields;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('%')) continue;
    Field field;
    field.start = i++;
    if (i < text.size() && text[i] == QLatin1Char('%')) {
      field.conversion = QLatin1Char('%');
      field.end = i + 1;
      fields.push_back(field);
      continue;
    }
    if (i < text.size() && text[i] == QLatin1Char('0')) {
      field.zeroPad = true;
      ++i;
    }
    while (i < text.size() && text[i].isDigit())
      field.width = field.width * 10 + text[i++].digitValue();
    if (i >= text.size()) return std::nullopt;
    field.conversion = text[i];
    if (!QStringLiteral("diuxXs").contains(field.conversion)) return std::nullopt;
    field.end = i + 1;
    fields.push_back(field);
    i = field.end - 1;
  }
  return fields;
}

char KindOf(QChar conversion) { return conversion == QLatin1Char('s') ? 's' : 'i'; }

std::optional<QString> FieldText(const Field& field, const FieldValue& value) {
  QString text;
  if (field.conversion == QLatin1Char('s')) {
    const QString* string = std::get_if<QString>(&value);
    if (!string) return std::nullopt;
    text = *string;
  } else {
    const int base =
        field.conversion == QLatin1Char('x') || field.conversion == QLatin1Char('X') ? 16 : 10;
    if (const auto* number = std::get_if<long long>(&value)) {
      // A negative number in hexadecimal reads as its 32-bit pattern, as %X prints it.
      text = base == 16 ? QString::number(static_cast<std::uint32_t>(*number), base)
                        : QString::number(*number, base);
    } else if (const auto* unsignedNumber = std::get_if<unsigned long long>(&value)) {
      text = QString::number(*unsignedNumber, base);
    } else {
      return std::nullopt;
    }
    if (field.conversion == QLatin1Char('X')) text = text.toUpper();
  }
  if (text.size() < field.width)
    text = text.rightJustified(field.width, field.zeroPad ? QLatin1Char('0') : QLatin1Char(' '));
  return text;
}

}  // namespace

std::optional<FieldKinds> FieldKindsOf(const QString& text) {
  const std::optional<std::vector<Field>> fields = ParseFields(text);
  if (!fields) return std::nullopt;
  FieldKinds kinds;
  for (const Field& field : *fields)
    if (field.conversion != QLatin1Char('%')) kinds += KindOf(field.conversion);
  return kinds;
}

std::optional<QString> FillFields(const QString& text, const std::vector<FieldValue>& values) {
  const std::optional<std::vector<Field>> fields = ParseFields(text);
  if (!fields) return std::nullopt;
  QString result;
  qsizetype copied = 0;
  std::size_t next = 0;
  for (const Field& field : *fields) {
    result += text.mid(copied, field.start - copied);
    copied = field.end;
    if (field.conversion == QLatin1Char('%')) {
      result += QLatin1Char('%');
      continue;
    }
    if (next >= values.size()) return std::nullopt;
    const std::optional<QString> filled = FieldText(field, values[next++]);
    if (!filled) return std::nullopt;
    result += *filled;
  }
  if (next != values.size()) return std::nullopt;
  return result + text.mid(copied);
}

std::vector<TextDeclaration> TextsWithFields() {
  return {
#define LOCKWREN_LIST_TEXT(name, id, ...) {#name, id, text::name.Kinds()},
      LOCKWREN_TEXTS_WITH_FIELDS(LOCKWREN_LIST_TEXT)
#undef LOCKWREN_LIST_TEXT
  };
}

}  // namespace res
