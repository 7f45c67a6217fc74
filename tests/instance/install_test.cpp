// What `cmake --install` puts on the desktop: the programs, the desktop
// entry, the encrypted-file type and the icons; and that the desktop's own
// tools then take ".lwx" files for Lockwren's.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "app/about_dlg.h"

namespace {

struct ToolRun {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

ToolRun RunTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& env = {}) {
  QProcess process;
  if (!env.isEmpty()) process.setProcessEnvironment(env);
  process.start(program, arguments);
  ToolRun run;
  if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit) {
    run.err = "did not finish: " + program.toUtf8();
    return run;
  }
  run.exitCode = process.exitCode();
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

// One key of a desktop entry group, as written (no unescaping).
QString DesktopValue(const QString& file, const QString& group, const QString& key) {
  QFile entry(file);
  if (!entry.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QString current;
  for (const QByteArray& raw : entry.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw);
    if (line.startsWith('['))
      current = line.mid(1, line.size() - 2);
    else if (current == group && line.startsWith(key + '='))
      return line.mid(key.size() + 1);
  }
  return {};
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }
  ToolRun Install(const QString& prefix, const QString& destdir = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DESTDIR");
    if (!destdir.isEmpty()) env.insert("DESTDIR", destdir);
    return RunTool(CMAKE_COMMAND, {"--install", LOCKWREN_BUILD_DIR, "--prefix", prefix}, env);
  }
  QTemporaryDir m_tmp;
};

TEST_F(InstallTest, ThePrefixHoldsProgramsEntryTypeAndIcons) {
  // A prefix with a blank in it: the entry must still start the program.
  const QString prefix = m_tmp.path() + "/my apps";
  const ToolRun install = Install(prefix);
  ASSERT_EQ(install.exitCode, 0) << install.out.constData() << install.err.constData();

  for (const char* program : {"bin/lockwren", "bin/lockwren-cli"}) {
    const QFileInfo info(prefix + "/" + program);
    EXPECT_TRUE(info.isFile() && info.isExecutable()) << program;
  }
  const QString desktop = prefix + "/share/applications/example.hollowmere.lockwren.desktop";
  ASSERT_TRUE(QFile::exists(desktop));
  const ToolRun validate = RunTool("desktop-file-validate", {desktop});
  EXPECT_EQ(validate.exitCode, 0) << validate.out.constData() << validate.err.constData();
  EXPECT_FALSE(validate.out.contains("error")) << validate.out.constData();

  EXPECT_EQ(DesktopValue(desktop, "Desktop Entry", "Exec"), "\"" + prefix + "/bin/lockwren\" %f");
  EXPECT_EQ(DesktopValue(desktop, "Desktop Entry", "MimeType"), "application/x-lockwren;");
  EXPECT_EQ(DesktopValue(desktop, "Desktop Entry", "Icon"), "lockwren");
  const QString action = DesktopValue(desktop, "Desktop Entry", "Actions").section(';', 0, 0);
  ASSERT_FALSE(action.isEmpty());
  EXPECT_EQ(DesktopValue(desktop, "Desktop Action " + action, "Name"), "Visit Lockwren website");
  // The same page the about box links to.
  EXPECT_EQ(DesktopValue(desktop, "Desktop Action " + action, "Exec"),
            "xdg-open " + app::CAboutDlg::WebsiteUrl());

  QFile mime(prefix + "/share/mime/packages/lockwren.xml");
  ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
  const QByteArray definition = mime.readAll();
  for (const char* part :
       {"type=\"application/x-lockwren\"", "<comment>Lockwren File</comment>", "pattern=\"*.lwx\"",
        "case-sensitive=\"false\"", "name=\"application-x-lockwren\""})
    EXPECT_TRUE(definition.contains(part)) << part;

  // The manuals, the completions where each shell looks, and what software
  // centres read, under the desktop entry's ID.
  for (const char* file : {"share/man/man1/lockwren.1", "share/man/man1/lockwren-cli.1",
                           "share/bash-completion/completions/lockwren-cli",
                           "share/fish/vendor_completions.d/lockwren-cli.fish",
                           "share/zsh/site-functions/_lockwren-cli",
                           "share/metainfo/example.hollowmere.lockwren.metainfo.xml"})
    EXPECT_TRUE(QFileInfo(prefix + "/" + file).isFile()) << file;
  const ToolRun manual = RunTool("man", {"-l", prefix + "/share/man/man1/lockwren-cli.1"});
  EXPECT_EQ(manual.exitCode, 0) << manual.err.constData();
  EXPECT_TRUE(manual.out.contains("--keep-going")) << manual.out.constData();

  const QString hicolor = prefix + "/share/icons/hicolor";
  EXPECT_TRUE(QFile::exists(hicolor + "/scalable/apps/lockwren.svg"));
  EXPECT_TRUE(QFile::exists(hicolor + "/scalable/mimetypes/application-x-lockwren.svg"));
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    for (const char* icon : {"apps/lockwren.png", "mimetypes/application-x-lockwren.png"}) {
      const QString file = hicolor + QStringLiteral("/%1x%1/").arg(size) + icon;
      QImageReader reader(file);
      EXPECT_EQ(reader.format(), QByteArray("png")) << file.toStdString();
      EXPECT_EQ(reader.size(), QSize(size, size)) << file.toStdString();
    }
  }
}

TEST_F(InstallTest, TheDesktopTakesLwxFilesForLockwrensAfterAUserInstall) {
  // As a user installs into ~/.local: the prefix's share folder is the
  // user's data folder, and installing brought the caches up to date.
  const QString prefix = m_tmp.path() + "/home/.local";
  const ToolRun install = Install(prefix);
  ASSERT_EQ(install.exitCode, 0) << install.out.constData() << install.err.constData();

  QProcessEnvironment env;
  env.insert("PATH", qEnvironmentVariable("PATH"));
  env.insert("HOME", m_tmp.path() + "/home");
  env.insert("XDG_DATA_HOME", prefix + "/share");
  env.insert("XDG_DATA_DIRS", "/usr/share");
  env.insert("XDG_CONFIG_HOME", m_tmp.path() + "/home/.config");
  QDir().mkpath(m_tmp.path() + "/files");
  for (const char* name : {"report_pdf.lwx", "UPPER_TXT.LWX"}) {
    const QString file = m_tmp.path() + "/files/" + name;
    QFile(file).open(QIODevice::WriteOnly);
    const ToolRun type = RunTool("xdg-mime", {"query", "filetype", file}, env);
    EXPECT_EQ(type.exitCode, 0) << type.err.constData();
    EXPECT_EQ(type.out.trimmed(), QByteArray("application/x-lockwren")) << name;
  }
  const ToolRun handler = RunTool("xdg-mime", {"query", "default", "application/x-lockwren"}, env);
  EXPECT_EQ(handler.exitCode, 0) << handler.err.constData();
  EXPECT_EQ(handler.out.trimmed(), QByteArray("example.hollowmere.lockwren.desktop"));
}

TEST_F(InstallTest, PackageBuildsGetTheFinalPathsAndNoCaches) {
  const QString stage = m_tmp.path() + "/stage";
  const ToolRun install = Install("/usr", stage);
  ASSERT_EQ(install.exitCode, 0) << install.out.constData() << install.err.constData();
  const QString desktop = stage + "/usr/share/applications/example.hollowmere.lockwren.desktop";
  EXPECT_EQ(DesktopValue(desktop, "Desktop Entry", "Exec"), "/usr/bin/lockwren %f");
  EXPECT_TRUE(QFile::exists(stage + "/usr/share/mime/packages/lockwren.xml"));
  EXPECT_TRUE(QFile::exists(stage + "/usr/share/zsh/vendor-completions/_lockwren-cli"));
  // The package manager's triggers build these on the target system.
  EXPECT_FALSE(QFile::exists(stage + "/usr/share/mime/mime.cache"));
  EXPECT_FALSE(QFile::exists(stage + "/usr/share/applications/mimeinfo.cache"));
}

}  // namespace
