<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>DurationWords</name>
    <message>
        <source>about 1 second</source>
        <translation>etwa 1 Sekunde</translation>
    </message>
    <message>
        <source>about %1 seconds</source>
        <translation>etwa %1 Sekunden</translation>
    </message>
    <message>
        <source>about 1 minute</source>
        <translation>etwa 1 Minute</translation>
    </message>
    <message>
        <source>about %1 minutes</source>
        <translation>etwa %1 Minuten</translation>
    </message>
    <message>
        <source>about 1 hour</source>
        <translation>etwa 1 Stunde</translation>
    </message>
    <message>
        <source>about %1 hours</source>
        <translation>etwa %1 Stunden</translation>
    </message>
    <message>
        <source>about 1 day</source>
        <translation>etwa 1 Tag</translation>
    </message>
    <message>
        <source>about %1 days</source>
        <translation>etwa %1 Tage</translation>
    </message>
    <message>
        <source>about 1 year</source>
        <translation>etwa 1 Jahr</translation>
    </message>
    <message>
        <source>about %1 years</source>
        <translation>etwa %1 Jahre</translation>
    </message>
    <message>
        <source>less than a second</source>
        <translation>weniger als eine Sekunde</translation>
    </message>
    <message>
        <source>more than a million years</source>
        <translation>mehr als eine Million Jahre</translation>
    </message>
</context>
<context>
    <name>FileMenu</name>
    <message>
        <source>Select &amp;all	Ctrl+A</source>
        <translation>&amp;Alles auswählen	Strg+A</translation>
    </message>
    <message>
        <source>Select &amp;none	Ctrl+N</source>
        <translation>&amp;Nichts auswählen	Strg+N</translation>
    </message>
    <message>
        <source>&amp;Open	Ctrl+O</source>
        <translation>Ö&amp;ffnen	Strg+O</translation>
    </message>
    <message>
        <source>&amp;Properties	Alt+Enter</source>
        <translation>Ei&amp;genschaften	Alt+Eingabe</translation>
    </message>
    <message>
        <source>&amp;Encrypt	Ctrl+E</source>
        <translation>&amp;Verschlüsseln	Strg+E</translation>
    </message>
    <message>
        <source>&amp;Hash	Ctrl+H</source>
        <translation>&amp;Hashwert	Strg+H</translation>
    </message>
    <message>
        <source>&amp;Decrypt	Ctrl+D</source>
        <translation>&amp;Entschlüsseln	Strg+D</translation>
    </message>
    <message>
        <source>&amp;Wipe	Ctrl+W</source>
        <translation>Ve&amp;rnichten	Strg+W</translation>
    </message>
    <message>
        <source>&amp;Invert selection	Ctrl+I</source>
        <translation>Auswahl &amp;umkehren	Strg+I</translation>
    </message>
</context>
<context>
    <name>Ribbon</name>
    <message>
        <source>Home</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>&amp;About Lockwren...</source>
        <translation>&amp;Über Lockwren...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Panes &amp; bars</source>
        <translation>Fensterbereiche</translation>
    </message>
    <message>
        <source>Navigation pane</source>
        <translation>Navigationsbereich</translation>
    </message>
    <message>
        <source>Caption bar</source>
        <translation>Kopfleiste</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>Statusleiste</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>&amp;Large Icons</source>
        <translation>&amp;Große Symbole</translation>
    </message>
    <message>
        <source>&amp;Small Icons</source>
        <translation>&amp;Kleine Symbole</translation>
    </message>
    <message>
        <source>L&amp;ist</source>
        <translation>&amp;Liste</translation>
    </message>
    <message>
        <source>&amp;Details</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Set startup folder</source>
        <translation>Startordner</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Select none</source>
        <translation>Nichts auswählen</translation>
    </message>
    <message>
        <source>Invert selection</source>
        <translation>Auswahl umkehren</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sicherheit</translation>
    </message>
    <message>
        <source>Encrypt</source>
        <translation>Verschlüsseln</translation>
    </message>
    <message>
        <source>Hash</source>
        <translation>Hashwert</translation>
    </message>
    <message>
        <source>Decrypt</source>
        <translation>Entschlüsseln</translation>
    </message>
    <message>
        <source>Wipe</source>
        <translation>Vernichten</translation>
    </message>
    <message>
        <source>&amp;Remove files immediately</source>
        <translation>Dateien sofort &amp;löschen</translation>
    </message>
    <message>
        <source>&amp;One pass (0x00)</source>
        <translation>&amp;Ein Durchgang (0x00)</translation>
    </message>
    <message>
        <source>&amp;Two pass (0x00 &amp;&amp; 0xFF)</source>
        <translation>&amp;Zwei Durchgänge (0x00 &amp;&amp; 0xFF)</translation>
    </message>
    <message>
        <source>Th&amp;ree pass (0x00 &amp;&amp; 0xFF &amp;&amp; Random)</source>
        <translation>&amp;Drei Durchgänge (0x00 &amp;&amp; 0xFF &amp;&amp; Zufall)</translation>
    </message>
    <message>
        <source>&amp;Hardened format (older versions cannot open these files)</source>
        <translation>&amp;Gehärtetes Format (ältere Versionen können diese Dateien nicht öffnen)</translation>
    </message>
    <message>
        <source>Hidden files</source>
        <translation>Versteckte Dateien</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Ask before wiping</source>
        <translation>Vor dem Vernichten fragen</translation>
    </message>
</context>
<context>
    <name>Strings</name>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Information Pane</source>
        <translation>Informationsbereich</translation>
    </message>
    <message>
        <source>Date/Time Pane</source>
        <translation>Datum/Uhrzeit-Bereich</translation>
    </message>
    <message>
        <source>Lockwren

Lockwren
Lockwren Files (*.lwx)
.lwx
Lockwren.File
Lockwren File</source>
        <translation>Lockwren

Lockwren
Lockwren-Dateien (*.lwx)
.lwx
Lockwren.File
Lockwren-Datei</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Verknüpfungen</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Outlook Bar</source>
        <translation>Outlook-Leiste</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Wiping file</source>
        <translation>Datei wird vernichtet</translation>
    </message>
    <message>
        <source>Click here for more information.</source>
        <translation>Klicken Sie hier für weitere Informationen.</translation>
    </message>
    <message>
        <source>Click here to hide the extra information.</source>
        <translation>Klicken Sie hier, um die zusätzlichen Informationen auszublenden.</translation>
    </message>
    <message>
        <source>%d %% Complete</source>
        <translation>%d %% abgeschlossen</translation>
    </message>
    <message>
        <source>Wiping file (Pass %d of %d)</source>
        <translation>Datei wird vernichtet (Durchgang %d von %d)</translation>
    </message>
    <message>
        <source>More details</source>
        <translation>Mehr Details</translation>
    </message>
    <message>
        <source>Fewer details</source>
        <translation>Weniger Details</translation>
    </message>
    <message>
        <source>Automatically close on finish</source>
        <translation>Nach Abschluss automatisch schließen</translation>
    </message>
    <message>
        <source>Encrypting file</source>
        <translation>Datei wird verschlüsselt</translation>
    </message>
    <message>
        <source>Decrypting file</source>
        <translation>Datei wird entschlüsselt</translation>
    </message>
    <message>
        <source>Blank passwords not allowed.</source>
        <translation>Leere Passwörter sind nicht erlaubt.</translation>
    </message>
    <message>
        <source>Could not verify password.</source>
        <translation>Das Passwort konnte nicht bestätigt werden.</translation>
    </message>
    <message>
        <source>Function &apos;%s( )&apos; failed.</source>
        <translation>Die Funktion „%s( )“ ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Error Code %X</source>
        <translation>Fehlercode %X</translation>
    </message>
    <message>
        <source>Hashing file</source>
        <translation>Hashwert wird berechnet</translation>
    </message>
    <message>
        <source>SHA256
The value is copied to the clipboard</source>
        <translation>SHA256
Der Wert wird in die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>Error Code %d (%s)</source>
        <translation>Fehlercode %d (%s)</translation>
    </message>
    <message>
        <source>Error Code %d</source>
        <translation>Fehlercode %d</translation>
    </message>
    <message>
        <source>The password is wrong, or the file is damaged.</source>
        <translation>Das Passwort ist falsch, oder die Datei ist beschädigt.</translation>
    </message>
    <message>
        <source>Wipe %s?</source>
        <translation>%s vernichten?</translation>
    </message>
    <message>
        <source>Wipe %d files?</source>
        <translation>%d Dateien vernichten?</translation>
    </message>
    <message>
        <source>It will be deleted without overwriting.</source>
        <translation>Sie wird gelöscht, ohne überschrieben zu werden.</translation>
    </message>
    <message>
        <source>They will be deleted without overwriting.</source>
        <translation>Sie werden gelöscht, ohne überschrieben zu werden.</translation>
    </message>
    <message>
        <source>It will be overwritten %s and deleted. This cannot be undone.</source>
        <translation>Sie wird %s überschrieben und gelöscht. Das lässt sich nicht rückgängig machen.</translation>
    </message>
    <message>
        <source>They will be overwritten %s and deleted. This cannot be undone.</source>
        <translation>Sie werden %s überschrieben und gelöscht. Das lässt sich nicht rückgängig machen.</translation>
    </message>
    <message>
        <source>once</source>
        <translation>einmal</translation>
    </message>
    <message>
        <source>twice</source>
        <translation>zweimal</translation>
    </message>
    <message>
        <source>three times</source>
        <translation>dreimal</translation>
    </message>
    <message>
        <source>%d times</source>
        <translation>%d-mal</translation>
    </message>
    <message>
        <source>Wipe</source>
        <translation>Vernichten</translation>
    </message>
    <message>
        <source>Do not ask again</source>
        <translation>Nicht mehr fragen</translation>
    </message>
    <message>
        <source>Some of these files are on %s, which writes changes to new blocks (copy-on-write): overwriting cannot reach the old ones, so their contents may remain on the disk and in snapshots. They are still overwritten and deleted.</source>
        <translation>Einige dieser Dateien liegen auf %s, das Änderungen in neue Blöcke schreibt (Copy-on-Write): Das Überschreiben erreicht die alten Blöcke nicht, daher kann ihr Inhalt auf dem Datenträger und in Snapshots erhalten bleiben. Sie werden trotzdem überschrieben und gelöscht.</translation>
    </message>
    <message>
        <source>and %d more</source>
        <translation>und %d weitere</translation>
    </message>
    <message>
        <source>This folder cannot be read: %s</source>
        <translation>Dieser Ordner kann nicht gelesen werden: %s</translation>
    </message>
    <message>
        <source>%s File</source>
        <translation>%s-Datei</translation>
    </message>
    <message>
        <source>No application is set up to open files of this type.</source>
        <translation>Für Dateien dieses Typs ist keine Anwendung zum Öffnen eingerichtet.</translation>
    </message>
    <message>
        <source>No application is set up to open this address.</source>
        <translation>Für diese Adresse ist keine Anwendung zum Öffnen eingerichtet.</translation>
    </message>
    <message>
        <source>The application that was to open it reported a failure.</source>
        <translation>Die Anwendung, die es öffnen sollte, hat einen Fehler gemeldet.</translation>
    </message>
    <message>
        <source>The desktop&apos;s opener, xdg-open, could not be started.</source>
        <translation>Das Öffnungsprogramm der Arbeitsumgebung, xdg-open, konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>%s Properties</source>
        <translation>Eigenschaften von %s</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Modified:</source>
        <translation>Geändert:</translation>
    </message>
    <message>
        <source>Permissions:</source>
        <translation>Berechtigungen:</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Eigentümer:</translation>
    </message>
    <message>
        <source>%s bytes</source>
        <translation>%s Bytes</translation>
    </message>
    <message>
        <source>The file&apos;s details cannot be read: %s</source>
        <translation>Die Angaben zur Datei können nicht gelesen werden: %s</translation>
    </message>
    <message>
        <source>1 of the given files is not in this folder and was left out.</source>
        <translation>1 der angegebenen Dateien liegt nicht in diesem Ordner und wurde ausgelassen.</translation>
    </message>
    <message>
        <source>%d of the given files are not in this folder and were left out.</source>
        <translation>%d der angegebenen Dateien liegen nicht in diesem Ordner und wurden ausgelassen.</translation>
    </message>
    <message>
        <source>None of the given files is a plain file to encrypt.</source>
        <translation>Keine der angegebenen Dateien ist eine unverschlüsselte Datei, die sich verschlüsseln ließe.</translation>
    </message>
    <message>
        <source>None of the given files is an encrypted file to decrypt.</source>
        <translation>Keine der angegebenen Dateien ist eine verschlüsselte Datei, die sich entschlüsseln ließe.</translation>
    </message>
    <message>
        <source>A hash is taken of one file at a time; %d files are selected.</source>
        <translation>Ein Hashwert wird immer nur für eine Datei berechnet; %d Dateien sind ausgewählt.</translation>
    </message>
    <message>
        <source>Show or hide the folders pane.
Navigation pane</source>
        <translation>Den Ordnerbereich ein- oder ausblenden.
Navigationsbereich</translation>
    </message>
    <message>
        <source>Show or hide the caption bar.
Caption bar</source>
        <translation>Die Kopfleiste ein- oder ausblenden.
Kopfleiste</translation>
    </message>
    <message>
        <source>Show or hide the status bar.
Status bar</source>
        <translation>Die Statusleiste ein- oder ausblenden.
Statusleiste</translation>
    </message>
    <message>
        <source>Move one level up in a hierarchy of shell items.
Up</source>
        <translation>In der Ordnerhierarchie eine Ebene nach oben wechseln.
Nach oben</translation>
    </message>
    <message>
        <source>Change how the files look in the window.
Layout</source>
        <translation>Festlegen, wie die Dateien im Fenster dargestellt werden.
Darstellung</translation>
    </message>
    <message>
        <source>Display items by using large icons.
Large Icons</source>
        <translation>Elemente mit großen Symbolen anzeigen.
Große Symbole</translation>
    </message>
    <message>
        <source>Display items by using small icons.
Small Icons</source>
        <translation>Elemente mit kleinen Symbolen anzeigen.
Kleine Symbole</translation>
    </message>
    <message>
        <source>Display items in a list.
List</source>
        <translation>Elemente in einer Liste anzeigen.
Liste</translation>
    </message>
    <message>
        <source>Display detailed information about each item in the window.
Details</source>
        <translation>Ausführliche Angaben zu jedem Element im Fenster anzeigen.
Details</translation>
    </message>
    <message>
        <source>Set startup folder location. Lockwren will reload this folder at startup.
Set startup folder</source>
        <translation>Den Startordner festlegen. Lockwren öffnet diesen Ordner beim nächsten Start wieder.
Startordner festlegen</translation>
    </message>
    <message>
        <source>Select all items in this view.
Select all</source>
        <translation>Alle Elemente in dieser Ansicht auswählen.
Alles auswählen</translation>
    </message>
    <message>
        <source>Clear all your selections.
Select none</source>
        <translation>Die gesamte Auswahl aufheben.
Nichts auswählen</translation>
    </message>
    <message>
        <source>Reverse the current selection.
Invert selection</source>
        <translation>Die aktuelle Auswahl umkehren.
Auswahl umkehren</translation>
    </message>
    <message>
        <source>Open the selected file with the default program.
Open</source>
        <translation>Die ausgewählte Datei mit dem Standardprogramm öffnen.
Öffnen</translation>
    </message>
    <message>
        <source>Show the properties for the selected item.
Properties</source>
        <translation>Die Eigenschaften des ausgewählten Elements anzeigen.
Eigenschaften</translation>
    </message>
    <message>
        <source>Encrypt selected files.
Encrypt</source>
        <translation>Die ausgewählten Dateien verschlüsseln.
Verschlüsseln</translation>
    </message>
    <message>
        <source>Calculate SHA256 of a file.
Hash</source>
        <translation>Den SHA256-Hashwert einer Datei berechnen.
Hashwert</translation>
    </message>
    <message>
        <source>Decrypt selected files.
Decrypt</source>
        <translation>Die ausgewählten Dateien entschlüsseln.
Entschlüsseln</translation>
    </message>
    <message>
        <source>Wipe selected files.
Wipe</source>
        <translation>Die ausgewählten Dateien vernichten.
Vernichten</translation>
    </message>
    <message>
        <source>Truncate file to zero bytes and remove it bypassing the Recycle Bin.
Remove files immediately</source>
        <translation>Die Datei auf null Bytes kürzen und ohne Umweg über den Papierkorb entfernen.
Dateien sofort löschen</translation>
    </message>
    <message>
        <source>Your data is overwritten with zeroes.
One pass overwriting algorithm</source>
        <translation>Ihre Daten werden mit Nullen überschrieben.
Überschreiben in einem Durchgang</translation>
    </message>
    <message>
        <source>Single pass of zeroes followed by a single pass of ones.
Two pass overwriting algorithm</source>
        <translation>Ein Durchgang mit Nullen, gefolgt von einem Durchgang mit Einsen.
Überschreiben in zwei Durchgängen</translation>
    </message>
    <message>
        <source>First pass - with zeroes, second pass - with ones and the last pass with random bytes.
Three pass overwriting algorithm</source>
        <translation>Erster Durchgang mit Nullen, zweiter mit Einsen, der letzte mit Zufallsbytes.
Überschreiben in drei Durchgängen</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright.
About</source>
        <translation>Programminformationen, Versionsnummer und Copyright anzeigen.
Über</translation>
    </message>
    <message>
        <source>Quit the application.
Exit</source>
        <translation>Die Anwendung beenden.
Beenden</translation>
    </message>
    <message>
        <source>Get help.
Help</source>
        <translation>Hilfe aufrufen.
Hilfe</translation>
    </message>
    <message>
        <source>Hardened format (older versions cannot open these files)</source>
        <translation>Gehärtetes Format (ältere Versionen können diese Dateien nicht öffnen)</translation>
    </message>
    <message>
        <source>Show passwords</source>
        <translation>Passwörter anzeigen</translation>
    </message>
    <message>
        <source>Caps Lock is on.</source>
        <translation>Die Feststelltaste ist aktiviert.</translation>
    </message>
    <message>
        <source>Strength:</source>
        <translation>Stärke:</translation>
    </message>
    <message>
        <source>Very weak</source>
        <translation>Sehr schwach</translation>
    </message>
    <message>
        <source>Weak</source>
        <translation>Schwach</translation>
    </message>
    <message>
        <source>Fair</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Stark</translation>
    </message>
    <message>
        <source>Very strong</source>
        <translation>Sehr stark</translation>
    </message>
    <message>
        <source>One GPU would need %1 to guess this password in format %2.</source>
        <translation>Eine GPU bräuchte %1, um dieses Passwort im Format %2 zu erraten.</translation>
    </message>
    <message>
        <source>This password is weak. You may still use it, but the hardened format would make the same password last %1.</source>
        <translation>Dieses Passwort ist schwach. Sie können es trotzdem verwenden, aber im gehärteten Format hielte dasselbe Passwort %1 stand.</translation>
    </message>
    <message>
        <source>This password is weak, even in the hardened format. You may still use it; a longer one with unrelated words would last far longer.</source>
        <translation>Dieses Passwort ist schwach, selbst im gehärteten Format. Sie können es trotzdem verwenden; ein längeres aus Wörtern ohne Zusammenhang hielte weit länger stand.</translation>
    </message>
    <message>
        <source>This password is weak. You may still use it, but even the hardened format would only make it last %1: a longer one with unrelated words would last far longer.</source>
        <translation>Dieses Passwort ist schwach. Sie können es trotzdem verwenden, aber selbst im gehärteten Format hielte es nur %1 stand: Ein längeres aus Wörtern ohne Zusammenhang hielte weit länger stand.</translation>
    </message>
    <message>
        <source>Encryption:</source>
        <translation>Verschlüsselung:</translation>
    </message>
    <message>
        <source>Format 1 (every version can open it)</source>
        <translation>Format 1 (jede Version kann sie öffnen)</translation>
    </message>
    <message>
        <source>Format 2, hardened: Argon2id (memory %1 MiB, passes %2, lanes %3)</source>
        <translation>Format 2, gehärtet: Argon2id (Speicher %1 MiB, Durchgänge %2, Lanes %3)</translation>
    </message>
    <message>
        <source>Format 2, with a header Lockwren cannot use: %1</source>
        <translation>Format 2, mit einem Kopf, den Lockwren nicht verwenden kann: %1</translation>
    </message>
    <message>
        <source>Encrypt in the hardened format 2, which resists password guessing far longer; older versions cannot open these files.
Hardened format</source>
        <translation>Im gehärteten Format 2 verschlüsseln, das dem Erraten von Passwörtern weit länger standhält; ältere Versionen können diese Dateien nicht öffnen.
Gehärtetes Format</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>%1 byte</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 TB</source>
        <translation>%1 TB</translation>
    </message>
    <message>
        <source>Encrypted files</source>
        <translation>Verschlüsselte Dateien</translation>
    </message>
    <message>
        <source>Reading the folder: %1 entries so far</source>
        <translation>Ordner wird gelesen: bisher %1 Einträge</translation>
    </message>
    <message>
        <source>No manual for Lockwren was found on this system (looked for %1).</source>
        <translation>Auf diesem System wurde kein Handbuch zu Lockwren gefunden (gesucht wurde %1).</translation>
    </message>
    <message>
        <source>Update the contents of the folders and files pane.
Refresh</source>
        <translation>Den Inhalt des Ordner- und Dateibereichs aktualisieren.
Aktualisieren</translation>
    </message>
    <message>
        <source>Show or hide the hidden files (names that begin with a dot).
Show hidden files</source>
        <translation>Versteckte Dateien (Namen, die mit einem Punkt beginnen) ein- oder ausblenden.
Versteckte Dateien anzeigen</translation>
    </message>
    <message>
        <source>Ask before files are wiped from the Wipe button or its shortcut.
Ask before wiping</source>
        <translation>Nachfragen, bevor Dateien über die Schaltfläche „Vernichten“ oder ihr Tastenkürzel vernichtet werden.
Vor dem Vernichten fragen</translation>
    </message>
    <message>
        <source>%s: %s</source>
        <translation>%s: %s</translation>
    </message>
    <message>
        <source>%s already exists; rename or remove it first.</source>
        <translation>%s ist bereits vorhanden; benennen Sie die Datei zuerst um oder löschen Sie sie.</translation>
    </message>
    <message>
        <source>%s is a symbolic link; links are not followed.</source>
        <translation>%s ist eine symbolische Verknüpfung; Verknüpfungen wird nicht gefolgt.</translation>
    </message>
    <message>
        <source>%s has %d hard links; refused, since wiping it would not remove the data.</source>
        <translation>%s hat %d harte Verknüpfungen; abgelehnt, da das Vernichten die Daten nicht entfernen würde.</translation>
    </message>
    <message>
        <source>%s has other hard links; refused, since wiping it would not remove the data.</source>
        <translation>%s hat weitere harte Verknüpfungen; abgelehnt, da das Vernichten die Daten nicht entfernen würde.</translation>
    </message>
    <message>
        <source>%s is not a Lockwren file.</source>
        <translation>%s ist keine Lockwren-Datei.</translation>
    </message>
    <message>
        <source>%s is not a Lockwren file, or the password is wrong.</source>
        <translation>%s ist keine Lockwren-Datei, oder das Passwort ist falsch.</translation>
    </message>
    <message>
        <source>%s is too large: format 1 holds files of up to 64 GiB.</source>
        <translation>%s ist zu groß: Format 1 fasst Dateien bis 64 GiB.</translation>
    </message>
    <message>
        <source>%s: %s; the file was kept, not deleted.</source>
        <translation>%s: %s; die Datei wurde behalten, nicht gelöscht.</translation>
    </message>
    <message>
        <source>%s could not be overwritten; the file was kept, not deleted.</source>
        <translation>%s konnte nicht überschrieben werden; die Datei wurde behalten, nicht gelöscht.</translation>
    </message>
    <message>
        <source>None of the %d files was encrypted</source>
        <translation>Keine der %d Dateien wurde verschlüsselt</translation>
    </message>
    <message>
        <source>1 of %d files was encrypted</source>
        <translation>1 von %d Dateien wurde verschlüsselt</translation>
    </message>
    <message>
        <source>%d of %d files were encrypted</source>
        <translation>%d von %d Dateien wurden verschlüsselt</translation>
    </message>
    <message>
        <source>None of the %d files was decrypted</source>
        <translation>Keine der %d Dateien wurde entschlüsselt</translation>
    </message>
    <message>
        <source>1 of %d files was decrypted</source>
        <translation>1 von %d Dateien wurde entschlüsselt</translation>
    </message>
    <message>
        <source>%d of %d files were decrypted</source>
        <translation>%d von %d Dateien wurden entschlüsselt</translation>
    </message>
    <message>
        <source>None of the %d files was wiped</source>
        <translation>Keine der %d Dateien wurde vernichtet</translation>
    </message>
    <message>
        <source>1 of %d files was wiped</source>
        <translation>1 von %d Dateien wurde vernichtet</translation>
    </message>
    <message>
        <source>%d of %d files were wiped</source>
        <translation>%d von %d Dateien wurden vernichtet</translation>
    </message>
    <message>
        <source>%s; %s failed; %s.</source>
        <translation>%s; %s ist fehlgeschlagen; %s.</translation>
    </message>
    <message>
        <source>%s; %s failed.</source>
        <translation>%s; %s ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>1 was not started</source>
        <translation>1 wurde nicht begonnen</translation>
    </message>
    <message>
        <source>%d were not started</source>
        <translation>%d wurden nicht begonnen</translation>
    </message>
    <message>
        <source>Encryption finished</source>
        <translation>Verschlüsselung abgeschlossen</translation>
    </message>
    <message>
        <source>Decryption finished</source>
        <translation>Entschlüsselung abgeschlossen</translation>
    </message>
    <message>
        <source>Wiping finished</source>
        <translation>Vernichten abgeschlossen</translation>
    </message>
    <message>
        <source>Hash computed</source>
        <translation>Hashwert berechnet</translation>
    </message>
    <message>
        <source>Encryption failed</source>
        <translation>Verschlüsselung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Decryption failed</source>
        <translation>Entschlüsselung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Wiping failed</source>
        <translation>Vernichten fehlgeschlagen</translation>
    </message>
    <message>
        <source>Hashing failed</source>
        <translation>Berechnung des Hashwerts fehlgeschlagen</translation>
    </message>
    <message>
        <source>%s was encrypted.</source>
        <translation>%s wurde verschlüsselt.</translation>
    </message>
    <message>
        <source>%d files were encrypted.</source>
        <translation>%d Dateien wurden verschlüsselt.</translation>
    </message>
    <message>
        <source>%s was decrypted.</source>
        <translation>%s wurde entschlüsselt.</translation>
    </message>
    <message>
        <source>%d files were decrypted.</source>
        <translation>%d Dateien wurden entschlüsselt.</translation>
    </message>
    <message>
        <source>%s was wiped.</source>
        <translation>%s wurde vernichtet.</translation>
    </message>
    <message>
        <source>%d files were wiped.</source>
        <translation>%d Dateien wurden vernichtet.</translation>
    </message>
    <message>
        <source>Writing to disk…</source>
        <translation>Wird auf den Datenträger geschrieben…</translation>
    </message>
    <message>
        <source>File %d of %d</source>
        <translation>Datei %d von %d</translation>
    </message>
    <message>
        <source>%s of %s</source>
        <translation>%s von %s</translation>
    </message>
    <message>
        <source>%s left</source>
        <translation>noch %s</translation>
    </message>
    <message>
        <source>1 file encrypted</source>
        <translation>1 Datei verschlüsselt</translation>
    </message>
    <message>
        <source>%d files encrypted</source>
        <translation>%d Dateien verschlüsselt</translation>
    </message>
    <message>
        <source>1 file decrypted</source>
        <translation>1 Datei entschlüsselt</translation>
    </message>
    <message>
        <source>%d files decrypted</source>
        <translation>%d Dateien entschlüsselt</translation>
    </message>
    <message>
        <source>1 file wiped</source>
        <translation>1 Datei vernichtet</translation>
    </message>
    <message>
        <source>%d files wiped</source>
        <translation>%d Dateien vernichtet</translation>
    </message>
    <message>
        <source>Wipe cancelled</source>
        <translation>Vernichten abgebrochen</translation>
    </message>
    <message>
        <source>Cancelled during pass %d of %d at %d %%; the file was deleted.</source>
        <translation>Abgebrochen in Durchgang %d von %d bei %d %%; die Datei wurde gelöscht.</translation>
    </message>
    <message>
        <source>Cancelled before the file was touched; it is as it was.</source>
        <translation>Abgebrochen, bevor die Datei berührt wurde; sie ist unverändert.</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Wird abgebrochen…</translation>
    </message>
    <message>
        <source>1 more file was not touched.</source>
        <translation>1 weitere Datei wurde nicht berührt.</translation>
    </message>
    <message>
        <source>%d more files were not touched.</source>
        <translation>%d weitere Dateien wurden nicht berührt.</translation>
    </message>
    <message>
        <source>%s will come back as %s when decrypted: format 1 does not keep names. The hardened format 2 keeps them.</source>
        <translation>%s heißt nach dem Entschlüsseln %s: Format 1 bewahrt keine Namen. Das gehärtete Format 2 bewahrt sie.</translation>
    </message>
    <message>
        <source>%s will come back as %s when decrypted, and 1 other name will change too: format 1 does not keep names. The hardened format 2 keeps them.</source>
        <translation>%s heißt nach dem Entschlüsseln %s, und 1 weiterer Name ändert sich ebenso: Format 1 bewahrt keine Namen. Das gehärtete Format 2 bewahrt sie.</translation>
    </message>
    <message>
        <source>%s will come back as %s when decrypted, and %d other names will change too: format 1 does not keep names. The hardened format 2 keeps them.</source>
        <translation>%s heißt nach dem Entschlüsseln %s, und %d weitere Namen ändern sich ebenso: Format 1 bewahrt keine Namen. Das gehärtete Format 2 bewahrt sie.</translation>
    </message>
    <message>
        <source>The SHA256 value of %s is copied to the clipboard.</source>
        <translation>Der SHA256-Hashwert von %s wurde in die Zwischenablage kopiert.</translation>
    </message>
</context>
<context>
    <name>SystemTexts</name>
    <message>
        <source>The requested operation was unsuccessful.</source>
        <translation>Der angeforderte Vorgang war nicht erfolgreich.</translation>
    </message>
    <message>
        <source>An invalid parameter was passed to a service or function.</source>
        <translation>Einem Dienst oder einer Funktion wurde ein ungültiger Parameter übergeben.</translation>
    </message>
    <message>
        <source>Not enough virtual memory or paging file quota is available to complete the specified operation.</source>
        <translation>Nicht genügend virtueller Speicher oder Auslagerungskontingent verfügbar, um den angegebenen Vorgang abzuschließen.</translation>
    </message>
    <message>
        <source>The size of the buffer is invalid for the specified operation.</source>
        <translation>Die Puffergröße ist für den angegebenen Vorgang ungültig.</translation>
    </message>
    <message>
        <source>The computed authentication tag did not match the input authentication tag.</source>
        <translation>Das berechnete Authentifizierungs-Tag stimmt nicht mit dem gelesenen überein.</translation>
    </message>
    <message>
        <source>The file changed while it was being encrypted</source>
        <translation>Die Datei wurde geändert, während sie verschlüsselt wurde</translation>
    </message>
    <message>
        <source>The file changed while it was being decrypted</source>
        <translation>Die Datei wurde geändert, während sie entschlüsselt wurde</translation>
    </message>
    <message>
        <source>The file changed while it was being hashed</source>
        <translation>Die Datei wurde geändert, während ihr Hashwert berechnet wurde</translation>
    </message>
    <message>
        <source>The file changed while it was being verified</source>
        <translation>Die Datei wurde geändert, während sie geprüft wurde</translation>
    </message>
    <message>
        <source>The file asks for more memory than Lockwren allows</source>
        <translation>Die Datei verlangt mehr Speicher, als Lockwren zulässt</translation>
    </message>
    <message>
        <source>The file is in a newer format than this version of Lockwren can read</source>
        <translation>Die Datei liegt in einem neueren Format vor, als diese Version von Lockwren lesen kann</translation>
    </message>
    <message>
        <source>The file is damaged or cut short</source>
        <translation>Die Datei ist beschädigt oder unvollständig</translation>
    </message>
    <message>
        <source>A file in format 1 cannot be read from or written to a pipe: its tags come at its end, so no byte could be checked before all of it was read</source>
        <translation>Eine Datei im Format 1 kann weder aus einer Pipe gelesen noch in eine Pipe geschrieben werden: Ihre Tags stehen am Ende, daher ließe sich kein Byte prüfen, bevor die ganze Datei gelesen ist</translation>
    </message>
</context>
<context>
    <name>app::CAboutDlg</name>
    <message>
        <source>About Lockwren</source>
        <translation>Über Lockwren</translation>
    </message>
    <message>
        <source>Version %1 (64-bit)</source>
        <translation>Version %1 (64 Bit)</translation>
    </message>
    <message>
        <source>Copyright © 2025 Hollowmere</source>
        <translation>Copyright © 2025 Hollowmere</translation>
    </message>
    <message>
        <source>Licence: GNU GPL version 3 or later</source>
        <translation>Lizenz: GNU GPL Version 3 oder neuer</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>app::CStatusBar</name>
    <message>
        <source>Invalid DateTime</source>
        <translation>Ungültiges Datum</translation>
    </message>
</context>
<context>
    <name>app::Ribbon</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Double-click to minimise or restore the ribbon</source>
        <translation>Doppelklicken, um das Menüband zu minimieren oder wiederherzustellen</translation>
    </message>
</context>
<context>
    <name>operations::CPasswordDlg</name>
    <message>
        <source>Enter password:</source>
        <translation>Passwort eingeben:</translation>
    </message>
    <message>
        <source>Verify password:</source>
        <translation>Passwort bestätigen:</translation>
    </message>
</context>
<context>
    <name>panes::CShellTreeCtrl</name>
    <message>
        <source>Home</source>
        <translation>Persönlicher Ordner</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Computer</translation>
    </message>
</context>
</TS>
