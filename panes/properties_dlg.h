// SPDX-License-Identifier: GPL-3.0-or-later
// A small properties dialog of our own, for desktops whose file manager
// offers no property sheet: name, folder, size in bytes, type, modified,
// permissions and owner, and for an encrypted file its format. It stays open beside the window
// until closed.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QUrl>

class QFormLayout;

namespace panes {

class CPropertiesDlg : public QDialog {
  Q_OBJECT
 public:
  CPropertiesDlg(const QByteArray& path, QWidget* parent = nullptr);

  // The value shown beside a label ("Size:" and so on); empty when none.
  QString Value(const QString& label) const;

 private:
  void AddRow(unsigned labelId, const QString& value);

  QFormLayout* m_form;
};

// Opens the dialog for the file a file URL names, over window.
void ShowPropertiesDialog(const QUrl& url, QWidget* window);

// Which of Lockwren's formats a file is in, and for format 2 its Argon2id
// cost, read from the header alone; empty for a file that is not ours.
QString EncryptionText(const QByteArray& path);

// "-rw-r--r-- (644)" for the permissions of a file.
QString PermissionsText(int unixMode);

}  // namespace panes
