#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

namespace files {

// The decimal number at the start of a text: blanks (space, tab, line feed)
// are skipped wherever they stand, then an optional sign, digits, an optional
// decimal point with digits and an optional exponent. 0 when no number starts
// the text ("10," is 10, "3-" is 3, "1 0" is 10, "x" is 0).
[[nodiscard]] double readNumber(QStringView text);

// Rounds to the nearest whole number, halves to the even neighbour, into the
// 16-bit range; nothing when the value lies outside -32768 to 32767.
[[nodiscard]] std::optional<std::int16_t> toInteger(double value);

// A whole field as a number: blanks around it aside, the field must have the
// number form in its entirety ("8", "+5", "15.5", "1E1"); nothing otherwise
// or when the rounded value is out of the 16-bit range.
[[nodiscard]] std::optional<std::int16_t> fieldToInteger(QStringView field);

// Whether the whole field, blanks around it aside, has the number form.
[[nodiscard]] bool isNumberField(QStringView field);

// readNumber followed by toInteger.
[[nodiscard]] std::optional<std::int16_t> readInteger(QStringView text);

} // namespace files
