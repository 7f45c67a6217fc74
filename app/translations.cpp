// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {
namespace {

// Where the build embeds the compiled catalogues.
constexpr char kCatalogueFolder[] = ":/i18n";

// "de-AT" and "de_AT" name the same thing; catalogues use the underscore.
QString Normalised(const QString& name) {
  QString normal = name;
  normal.replace(QLatin1Char('-'), QLatin1Char('_'));
  // An encoding or modifier ("de_DE.UTF-8", "sr_RS@latin") says nothing
  // about which catalogue to use.
  normal = normal.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
  return normal;
}

}  // namespace

QString CatalogueLanguage(const QStringList& preferred, const QStringList& available) {
  for (const QString& name : preferred) {
    const QString normal = Normalised(name);
    if (normal.isEmpty() || normal == u"C" || normal == u"POSIX") continue;
    const QString language = normal.section(QLatin1Char('_'), 0, 0).toLower();
    // English is what the texts are written in: a user who puts it before
    // any other language reads them as they are.
    if (language == u"en") return {};
    for (const QString& candidate : {normal, language})
      for (const QString& catalogue : available)
        if (candidate.compare(catalogue, Qt::CaseInsensitive) == 0) return catalogue;
  }
  return {};
}

QStringList CatalogueLanguages() {
  QStringList languages;
  const QString prefix = QStringLiteral("lockwren_");
  for (const QString& file : QDir(QLatin1String(kCatalogueFolder)).entryList({prefix + "*.qm"}))
    languages << file.mid(prefix.size()).chopped(3);
  return languages;
}

QString InstallTranslations() {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return {};
  const QString language = CatalogueLanguage(QLocale::system().uiLanguages(), CatalogueLanguages());
  if (language.isEmpty()) return {};
  auto* own = new QTranslator(application);
  if (!own->load(QStringLiteral("lockwren_") + language, QLatin1String(kCatalogueFolder))) {
    delete own;
    return {};
  }
  QCoreApplication::installTranslator(own);
  // Qt's own texts (standard buttons, context menus of text fields, key
  // names) in the same language, when the system has them.
  auto* qt = new QTranslator(application);
  if (qt->load(QStringLiteral("qtbase_") + language,
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  else
    delete qt;
  return language;
}

}  // namespace app
