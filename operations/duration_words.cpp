// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/duration_words.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

namespace operations {
namespace {

constexpr char kContext[] = "DurationWords";
constexpr double kMinute = 60, kHour = 3600, kDay = 86400, kYear = 365.25 * kDay;
constexpr double kMillionYearsLog10 = 6;

struct Unit {
  double seconds;
  const char* one;   // the count is 1
  const char* many;  // %1 is the count
};

// Each language says "1 day" and "3 days" its own way; the counts shown are
// whole numbers from 1 up, so two forms serve English, German and French.
constexpr Unit kUnits[] = {
    {1, QT_TRANSLATE_NOOP("DurationWords", "about 1 second"),
     QT_TRANSLATE_NOOP("DurationWords", "about %1 seconds")},
    {kMinute, QT_TRANSLATE_NOOP("DurationWords", "about 1 minute"),
     QT_TRANSLATE_NOOP("DurationWords", "about %1 minutes")},
    {kHour, QT_TRANSLATE_NOOP("DurationWords", "about 1 hour"),
     QT_TRANSLATE_NOOP("DurationWords", "about %1 hours")},
    {kDay, QT_TRANSLATE_NOOP("DurationWords", "about 1 day"),
     QT_TRANSLATE_NOOP("DurationWords", "about %1 days")},
    {kYear, QT_TRANSLATE_NOOP("DurationWords", "about 1 year"),
     QT_TRANSLATE_NOOP("DurationWords", "about %1 years")},
};

QString Words(const char* text) { return QCoreApplication::translate(kContext, text); }

// n to two significant digits: 4,321 is about 4,300.
long long Rounded(double n) {
  const double scale = std::pow(10.0, std::floor(std::log10(n)) - 1);
  return static_cast<long long>(n >= 10 ? std::round(n / scale) * scale : std::round(n));
}

}  // namespace

QString DurationWords(double secondsLog10) {
  if (secondsLog10 < 0) return Words(QT_TRANSLATE_NOOP("DurationWords", "less than a second"));
  if (secondsLog10 >= kMillionYearsLog10 + std::log10(kYear))
    return Words(QT_TRANSLATE_NOOP("DurationWords", "more than a million years"));
  // A hair more than 10^x: 86400 s must come back as a day, not 86399.99 s.
  const double seconds = std::pow(10.0, secondsLog10) * (1 + 1e-12);
  const Unit* unit = &kUnits[0];
  for (const Unit& larger : kUnits)
    if (seconds >= larger.seconds) unit = &larger;
  const long long count = Rounded(seconds / unit->seconds);
  if (count == 1) return Words(unit->one);
  return Words(unit->many).arg(QLocale().toString(count));
}

}  // namespace operations
