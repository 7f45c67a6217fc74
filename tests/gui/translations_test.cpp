// SPDX-License-Identifier: GPL-3.0-or-later
// The window in the user's language: the catalogue the system locale picks,
// German on the ribbon and in the password dialog, a translation for every
// text in each catalogue, and access keys that stay unique in each menu.
// CTest runs this suite with LANGUAGE=de (and LC_ALL=C.UTF-8).
#include "app/translations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>
#include <cerrno>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "app/bars.h"
#include "app/ribbon.h"
#include "app/ribbon_panel_area.h"
#include "engine/operation.h"
#include "operations/duration_words.h"
#include "operations/error_dialog.h"
#include "operations/password_dlg.h"
#include "operations/system_texts.h"
#include "panes/files_view.h"
#include "panes/shell_list_model.h"
#include "platform/error.h"
#include "resources/commands.h"
#include "resources/strings.h"
#include "resources/ui_tables.h"
#include "settings/profile.h"
#include "tests/gui/gui_test_support.h"

namespace {

using namespace cmd;

// Texts that are names, the same in every language: settings are stored
// under the first two.
bool IsName(unsigned id) {
  return id == res::IDS_COMPANY || id == res::AFX_IDS_APP_TITLE ||
         id == res::IDS_ENCRYPTED_EXTENSION;
}

QString WithoutAccessKey(QString text) { return text.remove(QLatin1Char('&')); }

class TranslatedWindowTest : public guitest::FrameFixture {
 protected:
  // The catalogues the system locale picks, installed once for the suite
  // as the application does at start.
  static void SetUpTestSuite() { s_installed = app::InstallTranslations(); }
  static QString s_installed;
};
QString TranslatedWindowTest::s_installed;

TEST_F(TranslatedWindowTest, LanguageDePicksTheGermanCatalogue) {
  ASSERT_EQ(qgetenv("LANGUAGE"), "de") << "CTest starts this suite with LANGUAGE=de";
  EXPECT_EQ(s_installed, "de");
  const QStringList built = app::CatalogueLanguages();
  EXPECT_TRUE(built.contains("de")) << built.join(' ').toStdString();
  EXPECT_TRUE(built.contains("fr")) << built.join(' ').toStdString();
}

TEST_F(TranslatedWindowTest, RibbonBarsAndListsSpeakGerman) {
  auto frame = Start();
  app::Ribbon* ribbon = frame->GetRibbon();
  EXPECT_EQ(ribbon->CategoryTab()->text(), "Start");
  EXPECT_EQ(ribbon->ApplicationButton()->text(), "Datei");
  const std::map<int, QString> buttons = {
      {ID_FILE_ENCRYPT, "Verschlüsseln"}, {ID_FILE_DECRYPT, "Entschlüsseln"},
      {ID_FILE_HASH, "Hashwert"},         {ID_FILE_WIPE, "Vernichten"},
      {ID_VIEW_REFRESH, "Aktualisieren"}, {ID_OPEN_PROPERTIES, "Eigenschaften"},
  };
  for (const auto& [id, text] : buttons) {
    ASSERT_TRUE(ribbon->ButtonOf(id)) << id;
    EXPECT_EQ(ribbon->ButtonOf(id)->text(), text) << id;
  }
  QStringList captions;
  for (QLabel* caption : ribbon->PanelCaptions()) captions << caption->text();
  EXPECT_TRUE(captions.contains("Sicherheit")) << captions.join('|').toStdString();
  EXPECT_TRUE(captions.contains("Fensterbereiche")) << captions.join('|').toStdString();
  // The status bar's prompt of a command, from the numbered texts.
  EXPECT_EQ(frame->ActionOf(ID_FILE_ENCRYPT)->statusTip(),
            "Die ausgewählten Dateien verschlüsseln.");

  EXPECT_EQ(frame->GetCaptionBar()->Text(), "Dateien");
  EXPECT_EQ(frame->GetStatusBar()->PaneText(), "Bereit");
  EXPECT_EQ(frame->GetNavigationBar()->PageCaption(0), "Ordner");
  const QAbstractItemModel* columns = frame->FilesList()->Model();
  EXPECT_EQ(columns->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Größe");
  EXPECT_EQ(columns->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Geändert");

  std::unique_ptr<QMenu> menu = frame->FilesView()->CreateContextMenu();
  EXPECT_EQ(menu->title(), "Datei");
  QStringList items;
  for (QAction* action : menu->actions()) items << action->text();
  EXPECT_TRUE(items.contains("&Verschlüsseln\tStrg+E")) << items.join('|').toStdString();

  // Names stay what they are: the window's title, and the place the
  // settings are kept.
  EXPECT_EQ(frame->windowTitle(), "Lockwren");
  settings::SetSettingsIdentity();
  EXPECT_EQ(QCoreApplication::organizationName(), "Hollowmere");
  EXPECT_EQ(QCoreApplication::applicationName(), "Lockwren");
  EXPECT_EQ(res::LoadString(res::IDS_ENCRYPTED_EXTENSION), ".lwx");
}

TEST_F(TranslatedWindowTest, PasswordDialogSpeaksGerman) {
  operations::CPasswordDlg dialog;
  QStringList labels;
  for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains("Passwort eingeben:")) << labels.join('|').toStdString();
  EXPECT_TRUE(labels.contains("Passwort bestätigen:")) << labels.join('|').toStdString();
  // Qt's own catalogue names the standard buttons, when the system has it.
  QStringList buttons;
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    buttons << WithoutAccessKey(button->text());
  EXPECT_TRUE(buttons.contains("Abbrechen")) << buttons.join('|').toStdString();
  EXPECT_EQ(res::LoadString(res::IDS_BLANK_PASSWORD), "Leere Passwörter sind nicht erlaubt.");
}

TEST_F(TranslatedWindowTest, StatusWordsOfAFailureAreTranslated) {
  using namespace platform;
  for (Status status :
       {kStatusUnsuccessful, kStatusInvalidParameter, kStatusNoMemory, kStatusInvalidBufferSize,
        kStatusAuthTagMismatch, kStatusFileChangedWhileEncrypting,
        kStatusFileChangedWhileDecrypting, kStatusFileChangedWhileHashing,
        kStatusFileChangedWhileVerifying, kStatusKdfCostRefused, kStatusUnknownFormat,
        kStatusDamagedFile, kStatusFormat1NotStreamed}) {
    const FailureReport report = MakeFailureReport(StatusError(status), FailureSite::ReadEncrypted);
    ASSERT_FALSE(report.text.empty()) << std::hex << status;
    const QString shown = operations::ShownSystemText(report);
    EXPECT_FALSE(shown.isEmpty()) << std::hex << status;
    EXPECT_NE(shown, QString::fromStdString(report.text)) << "left in English: " << report.text;
  }
  // What follows the status's words stays; the error dialog adds its own words.
  FailureReport damaged =
      MakeFailureReport(StatusError(kStatusDamagedFile), FailureSite::ReadEncrypted);
  damaged.text += "\n/tmp/x.lwx";
  EXPECT_EQ(operations::ShownSystemText(damaged),
            "Die Datei ist beschädigt oder unvollständig\n/tmp/x.lwx");
  const FailureReport wrong =
      MakeFailureReport(StatusError(kStatusAuthTagMismatch), FailureSite::Decrypt);
  EXPECT_TRUE(operations::ErrorContent(wrong).endsWith(
      "Das Passwort ist falsch, oder die Datei ist beschädigt."))
      << operations::ErrorContent(wrong).toStdString();
  // An errno report's text is the C library's and passes unchanged.
  const FailureReport missing = MakeFailureReport(ErrnoError(ENOENT), FailureSite::OpenSource);
  EXPECT_EQ(operations::ShownSystemText(missing), QString::fromLocal8Bit(missing.text));
}

// A failed file and the rest of its batch, as the error dialog says them.
TEST_F(TranslatedWindowTest, AFailedFileAndItsBatchAreSaidInGerman) {
  using namespace platform;
  const operations::FailureContext exists{
      {OPERATION_ENCRYPT, "/tmp/notes.txt", "/tmp/notes_txt.lwx"},
      operations::BatchOutcomeText(OPERATION_ENCRYPT, 10, 4, "notes.txt")};
  EXPECT_EQ(operations::ErrorContent(
                MakeFailureReport(ErrnoError(EEXIST), FailureSite::CreateTarget), &exists),
            "notes_txt.lwx ist bereits vorhanden; benennen Sie die Datei zuerst um oder löschen "
            "Sie sie.\n\n4 von 10 Dateien wurden verschlüsselt; notes.txt ist fehlgeschlagen; 5 "
            "wurden nicht begonnen.");
  EXPECT_EQ(operations::BatchOutcomeText(OPERATION_DECRYPT, 4, 0, "c.lwx"),
            "Keine der 4 Dateien wurde entschlüsselt; c.lwx ist fehlgeschlagen; 3 wurden nicht "
            "begonnen.");
}

TEST_F(TranslatedWindowTest, GuessingTimesAreSaidInGerman) {
  struct Case {
    double seconds;
    QString words;
  };
  const Case cases[] = {
      {0.2, "weniger als eine Sekunde"},
      {1, "etwa 1 Sekunde"},
      {40, "etwa 40 Sekunden"},
      {3 * 3600, "etwa 3 Stunden"},
      {86400, "etwa 1 Tag"},
      {12 * 365.25 * 86400, "etwa 12 Jahre"},
      {2e6 * 365.25 * 86400, "mehr als eine Million Jahre"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(operations::DurationWords(std::log10(c.seconds)), c.words) << c.seconds;
}

TEST(CatalogueLanguageTest, FirstPreferredLanguageWithACatalogue) {
  const QStringList available = {"de", "fr", "pt_BR"};
  struct Case {
    QStringList preferred;
    QString chosen;
  };
  const Case cases[] = {
      {{"de"}, "de"},
      {{"de-AT"}, "de"},              // a region falls back to its language
      {{"de_CH.UTF-8"}, "de"},        // a POSIX name with its encoding
      {{"fr_FR@euro"}, "fr"},         // and with a modifier
      {{"it", "fr-CA", "de"}, "fr"},  // the first one there is a catalogue for
      {{"en-US", "de"}, ""},          // English first: the texts as written
      {{"en_GB"}, ""},
      {{"it", "en", "fr"}, ""},  // English before French still wins
      {{"C", "fr"}, "fr"},       // "C" says nothing about a language
      {{"pt-BR"}, "pt_BR"},      // found by its full name
      {{"pt"}, ""},              // a language alone is not one region of it
      {{}, ""},
      {{"ja", "zh-Hans"}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::CatalogueLanguage(c.preferred, available), c.chosen)
        << c.preferred.join(':').toStdString();
}

// Calls visit for every text of the ribbon definition with the catalogue
// context it is looked up in.
void ForEachTableText(const std::function<void(const char* context, const char* text)>& visit) {
  const res::RibbonDefinition& ribbon = res::Ribbon();
  visit("Ribbon", ribbon.categoryName);
  std::function<void(const res::RibbonElement&)> element = [&](const res::RibbonElement& e) {
    if (e.text && *e.text) visit("Ribbon", e.text);
    for (const res::RibbonElement& item : e.menu) element(item);
  };
  for (const res::RibbonElement& e : ribbon.appMenu) element(e);
  for (const res::RibbonPanel& panel : ribbon.panels) {
    visit("Ribbon", panel.name);
    for (const res::RibbonElement& e : panel.elements) element(e);
  }
  for (const res::MenuItem& item : res::FileContextMenu())
    if (item.text) visit("FileMenu", item.text);
}

TEST(CataloguesTest, EveryNumberedAndTableTextIsTranslated) {
  for (const char* language : {"de", "fr"}) {
    SCOPED_TRACE(language);
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(QStringLiteral(":/i18n/lockwren_") + QLatin1String(language)));
    int numbered = 0;
    for (unsigned id = 0; id <= 0xFFFF; ++id) {
      const QString source = res::SourceString(id);
      if (source.isEmpty()) continue;
      ++numbered;
      const QString translated =
          catalogue.translate(res::kStringsContext, source.toUtf8().constData());
      if (IsName(id))
        EXPECT_TRUE(translated.isEmpty()) << id << " is a name and stays one";
      else
        EXPECT_FALSE(translated.isEmpty()) << id << " has no translation: " << source.toStdString();
    }
    EXPECT_GE(numbered, 90) << "the table was walked";
    ForEachTableText([&](const char* context, const char* text) {
      EXPECT_FALSE(catalogue.translate(context, text).isEmpty())
          << context << ": " << text << " has no translation";
    });
  }
}

// The access key of a menu item: the character after a single "&".
QChar AccessKey(const QString& text) {
  for (int i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return text[i + 1].toLower();
    ++i;
  }
  return {};
}

// At the size a first start opens with (1100 pixels wide), the groups that
// hold the commands on files (Select, Open, Security) show in full in each
// language; longer words may fold the others away, as a narrower window does.
TEST_F(TranslatedWindowTest, FileCommandsStayUnfoldedAtTheFirstStartWidthInEachLanguage) {
  std::vector<int> kept;
  const std::vector<res::RibbonPanel>& panels = res::Ribbon().panels;
  for (int i = 0; i < static_cast<int>(panels.size()); ++i)
    for (const char* name : {"Select", "Open", "Security"})
      if (QLatin1String(panels[i].name) == QLatin1String(name)) kept.push_back(i);
  ASSERT_EQ(kept.size(), 3u);
  for (const char* language : {"de", "fr"}) {
    SCOPED_TRACE(language);
    // Installed last, this catalogue is asked first.
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(QStringLiteral(":/i18n/lockwren_") + QLatin1String(language)));
    QCoreApplication::installTranslator(&catalogue);
    {
      auto frame = Start();
      frame->resize(1100, 720);
      QApplication::processEvents();
      app::RibbonPanelArea* area = frame->GetRibbon()->PanelArea();
      ASSERT_EQ(area->PanelCount(), static_cast<int>(panels.size()));
      for (int i : kept)
        EXPECT_FALSE(area->IsCollapsed(i))
            << "group " << i << " is folded away: "
            << frame->GetRibbon()->PanelCaptions().value(i)->text().toStdString();
    }
    QCoreApplication::removeTranslator(&catalogue);
  }
}

TEST_F(TranslatedWindowTest, AccessKeysAreUniqueInEachMenuOfEachLanguage) {
  for (const char* language : {"de", "fr"}) {
    SCOPED_TRACE(language);
    // Installed last, this catalogue is asked first.
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(QStringLiteral(":/i18n/lockwren_") + QLatin1String(language)));
    QCoreApplication::installTranslator(&catalogue);
    {
      auto frame = Start();
      std::unique_ptr<QMenu> context = frame->FilesView()->CreateContextMenu();
      QList<QMenu*> menus = frame->findChildren<QMenu*>();
      menus << context.get();
      int checked = 0;
      for (QMenu* menu : menus) {
        QMap<QChar, QString> taken;
        for (QAction* action : menu->actions()) {
          if (action->isSeparator()) continue;
          const QChar key = AccessKey(action->text());
          EXPECT_FALSE(key.isNull()) << action->text().toStdString() << " has no access key";
          if (key.isNull()) continue;
          EXPECT_FALSE(taken.contains(key))
              << action->text().toStdString() << " and " << taken.value(key).toStdString()
              << " share the key " << QString(key).toStdString();
          taken.insert(key, action->text());
          ++checked;
        }
      }
      EXPECT_GE(checked, 9 + 4 + 4) << "the context menu, the layout and the wipe menus";
    }
    QCoreApplication::removeTranslator(&catalogue);
  }
}

}  // namespace
