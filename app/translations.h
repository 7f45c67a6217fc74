// SPDX-License-Identifier: GPL-3.0-or-later
// The window speaks the user's language: the catalogue of its texts and
// Qt's own (standard buttons, key names) for the first language the user
// prefers that Lockwren has.
#pragma once

#include <QString>
#include <QStringList>

namespace app {

// The language whose catalogue serves a user who prefers languages in this
// order (BCP 47 or POSIX names: "de-AT", "fr_CA", "de"), given the
// languages there are catalogues for ("de", "fr"): the first preferred
// language that has one, found by its full name or its language alone. An
// empty string when English (the texts' own language) comes first, or none
// has a catalogue.
QString CatalogueLanguage(const QStringList& preferred, const QStringList& available);

// The languages Lockwren's catalogues are built for.
QStringList CatalogueLanguages();

// Loads and installs the catalogues for the system's preferred languages
// (QLocale::system().uiLanguages(), so LANGUAGE=de:fr is honoured) into the
// running application; nothing when the user reads English. Returns the
// language chosen, or an empty string.
QString InstallTranslations();

}  // namespace app
