<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>DurationWords</name>
    <message>
        <source>about 1 second</source>
        <translation>environ 1 seconde</translation>
    </message>
    <message>
        <source>about %1 seconds</source>
        <translation>environ %1 secondes</translation>
    </message>
    <message>
        <source>about 1 minute</source>
        <translation>environ 1 minute</translation>
    </message>
    <message>
        <source>about %1 minutes</source>
        <translation>environ %1 minutes</translation>
    </message>
    <message>
        <source>about 1 hour</source>
        <translation>environ 1 heure</translation>
    </message>
    <message>
        <source>about %1 hours</source>
        <translation>environ %1 heures</translation>
    </message>
    <message>
        <source>about 1 day</source>
        <translation>environ 1 jour</translation>
    </message>
    <message>
        <source>about %1 days</source>
        <translation>environ %1 jours</translation>
    </message>
    <message>
        <source>about 1 year</source>
        <translation>environ 1 an</translation>
    </message>
    <message>
        <source>about %1 years</source>
        <translation>environ %1 ans</translation>
    </message>
    <message>
        <source>less than a second</source>
        <translation>moins d&apos;une seconde</translation>
    </message>
    <message>
        <source>more than a million years</source>
        <translation>plus d&apos;un million d&apos;années</translation>
    </message>
</context>
<context>
    <name>FileMenu</name>
    <message>
        <source>Select &amp;all	Ctrl+A</source>
        <translation>&amp;Tout sélectionner	Ctrl+A</translation>
    </message>
    <message>
        <source>Select &amp;none	Ctrl+N</source>
        <translation>&amp;Ne rien sélectionner	Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Open	Ctrl+O</source>
        <translation>&amp;Ouvrir	Ctrl+O</translation>
    </message>
    <message>
        <source>&amp;Properties	Alt+Enter</source>
        <translation>&amp;Propriétés	Alt+Entrée</translation>
    </message>
    <message>
        <source>&amp;Encrypt	Ctrl+E</source>
        <translation>&amp;Chiffrer	Ctrl+E</translation>
    </message>
    <message>
        <source>&amp;Hash	Ctrl+H</source>
        <translation>&amp;Empreinte	Ctrl+H</translation>
    </message>
    <message>
        <source>&amp;Decrypt	Ctrl+D</source>
        <translation>&amp;Déchiffrer	Ctrl+D</translation>
    </message>
    <message>
        <source>&amp;Wipe	Ctrl+W</source>
        <translation>Dét&amp;ruire	Ctrl+W</translation>
    </message>
    <message>
        <source>&amp;Invert selection	Ctrl+I</source>
        <translation>&amp;Inverser la sélection	Ctrl+I</translation>
    </message>
</context>
<context>
    <name>Ribbon</name>
    <message>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <source>&amp;About Lockwren...</source>
        <translation>&amp;À propos de Lockwren...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Panes &amp; bars</source>
        <translation>Volets et barres</translation>
    </message>
    <message>
        <source>Navigation pane</source>
        <translation>Volet de navigation</translation>
    </message>
    <message>
        <source>Caption bar</source>
        <translation>Barre d&apos;en-tête</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>Barre d&apos;état</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Remonter</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Disposition</translation>
    </message>
    <message>
        <source>&amp;Large Icons</source>
        <translation>&amp;Grandes icônes</translation>
    </message>
    <message>
        <source>&amp;Small Icons</source>
        <translation>&amp;Petites icônes</translation>
    </message>
    <message>
        <source>L&amp;ist</source>
        <translation>&amp;Liste</translation>
    </message>
    <message>
        <source>&amp;Details</source>
        <translation>&amp;Détails</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Emplacement</translation>
    </message>
    <message>
        <source>Set startup folder</source>
        <translation>Dossier de départ</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Sélection</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Select none</source>
        <translation>Ne rien sélectionner</translation>
    </message>
    <message>
        <source>Invert selection</source>
        <translation>Inverser la sélection</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Propriétés</translation>
    </message>
    <message>
        <source>Security</source>
        <translation>Sécurité</translation>
    </message>
    <message>
        <source>Encrypt</source>
        <translation>Chiffrer</translation>
    </message>
    <message>
        <source>Hash</source>
        <translation>Empreinte</translation>
    </message>
    <message>
        <source>Decrypt</source>
        <translation>Déchiffrer</translation>
    </message>
    <message>
        <source>Wipe</source>
        <translation>Détruire</translation>
    </message>
    <message>
        <source>&amp;Remove files immediately</source>
        <translation>&amp;Supprimer les fichiers immédiatement</translation>
    </message>
    <message>
        <source>&amp;One pass (0x00)</source>
        <translation>&amp;Une passe (0x00)</translation>
    </message>
    <message>
        <source>&amp;Two pass (0x00 &amp;&amp; 0xFF)</source>
        <translation>&amp;Deux passes (0x00 &amp;&amp; 0xFF)</translation>
    </message>
    <message>
        <source>Th&amp;ree pass (0x00 &amp;&amp; 0xFF &amp;&amp; Random)</source>
        <translation>&amp;Trois passes (0x00 &amp;&amp; 0xFF &amp;&amp; aléatoire)</translation>
    </message>
    <message>
        <source>&amp;Hardened format (older versions cannot open these files)</source>
        <translation>Format &amp;renforcé (les versions antérieures ne peuvent pas ouvrir ces fichiers)</translation>
    </message>
    <message>
        <source>Hidden files</source>
        <translation>Fichiers cachés</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Ask before wiping</source>
        <translation>Demander avant de détruire</translation>
    </message>
</context>
<context>
    <name>Strings</name>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Information Pane</source>
        <translation>Volet d&apos;information</translation>
    </message>
    <message>
        <source>Date/Time Pane</source>
        <translation>Volet date/heure</translation>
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
Fichiers Lockwren (*.lwx)
.lwx
Lockwren.File
Fichier Lockwren</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Raccourcis</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Outlook Bar</source>
        <translation>Barre Outlook</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Modifié</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message>
        <source>Wiping file</source>
        <translation>Destruction du fichier</translation>
    </message>
    <message>
        <source>Click here for more information.</source>
        <translation>Cliquez ici pour plus d&apos;informations.</translation>
    </message>
    <message>
        <source>Click here to hide the extra information.</source>
        <translation>Cliquez ici pour masquer les informations supplémentaires.</translation>
    </message>
    <message>
        <source>%d %% Complete</source>
        <translation>%d %% terminé</translation>
    </message>
    <message>
        <source>Wiping file (Pass %d of %d)</source>
        <translation>Destruction du fichier (passe %d sur %d)</translation>
    </message>
    <message>
        <source>More details</source>
        <translation>Plus de détails</translation>
    </message>
    <message>
        <source>Fewer details</source>
        <translation>Moins de détails</translation>
    </message>
    <message>
        <source>Automatically close on finish</source>
        <translation>Fermer automatiquement à la fin</translation>
    </message>
    <message>
        <source>Encrypting file</source>
        <translation>Chiffrement du fichier</translation>
    </message>
    <message>
        <source>Decrypting file</source>
        <translation>Déchiffrement du fichier</translation>
    </message>
    <message>
        <source>Blank passwords not allowed.</source>
        <translation>Les mots de passe vides ne sont pas autorisés.</translation>
    </message>
    <message>
        <source>Could not verify password.</source>
        <translation>Impossible de confirmer le mot de passe.</translation>
    </message>
    <message>
        <source>Function &apos;%s( )&apos; failed.</source>
        <translation>La fonction « %s( ) » a échoué.</translation>
    </message>
    <message>
        <source>Error Code %X</source>
        <translation>Code d&apos;erreur %X</translation>
    </message>
    <message>
        <source>Hashing file</source>
        <translation>Calcul de l&apos;empreinte</translation>
    </message>
    <message>
        <source>SHA256
The value is copied to the clipboard</source>
        <translation>SHA256
La valeur est copiée dans le presse-papiers</translation>
    </message>
    <message>
        <source>Error Code %d (%s)</source>
        <translation>Code d&apos;erreur %d (%s)</translation>
    </message>
    <message>
        <source>Error Code %d</source>
        <translation>Code d&apos;erreur %d</translation>
    </message>
    <message>
        <source>The password is wrong, or the file is damaged.</source>
        <translation>Le mot de passe est incorrect, ou le fichier est endommagé.</translation>
    </message>
    <message>
        <source>Wipe %s?</source>
        <translation>Détruire %s ?</translation>
    </message>
    <message>
        <source>Wipe %d files?</source>
        <translation>Détruire %d fichiers ?</translation>
    </message>
    <message>
        <source>It will be deleted without overwriting.</source>
        <translation>Il sera supprimé sans être écrasé.</translation>
    </message>
    <message>
        <source>They will be deleted without overwriting.</source>
        <translation>Ils seront supprimés sans être écrasés.</translation>
    </message>
    <message>
        <source>It will be overwritten %s and deleted. This cannot be undone.</source>
        <translation>Il sera écrasé %s puis supprimé. Cette action est irréversible.</translation>
    </message>
    <message>
        <source>They will be overwritten %s and deleted. This cannot be undone.</source>
        <translation>Ils seront écrasés %s puis supprimés. Cette action est irréversible.</translation>
    </message>
    <message>
        <source>once</source>
        <translation>une fois</translation>
    </message>
    <message>
        <source>twice</source>
        <translation>deux fois</translation>
    </message>
    <message>
        <source>three times</source>
        <translation>trois fois</translation>
    </message>
    <message>
        <source>%d times</source>
        <translation>%d fois</translation>
    </message>
    <message>
        <source>Wipe</source>
        <translation>Détruire</translation>
    </message>
    <message>
        <source>Do not ask again</source>
        <translation>Ne plus demander</translation>
    </message>
    <message>
        <source>Some of these files are on %s, which writes changes to new blocks (copy-on-write): overwriting cannot reach the old ones, so their contents may remain on the disk and in snapshots. They are still overwritten and deleted.</source>
        <translation>Certains de ces fichiers se trouvent sur %s, qui écrit les modifications dans de nouveaux blocs (copie sur écriture) : l&apos;écrasement ne peut pas atteindre les anciens, leur contenu peut donc subsister sur le disque et dans les instantanés. Ils sont tout de même écrasés puis supprimés.</translation>
    </message>
    <message>
        <source>and %d more</source>
        <translation>et %d de plus</translation>
    </message>
    <message>
        <source>This folder cannot be read: %s</source>
        <translation>Impossible de lire ce dossier : %s</translation>
    </message>
    <message>
        <source>%s File</source>
        <translation>Fichier %s</translation>
    </message>
    <message>
        <source>No application is set up to open files of this type.</source>
        <translation>Aucune application n&apos;est configurée pour ouvrir les fichiers de ce type.</translation>
    </message>
    <message>
        <source>No application is set up to open this address.</source>
        <translation>Aucune application n&apos;est configurée pour ouvrir cette adresse.</translation>
    </message>
    <message>
        <source>The application that was to open it reported a failure.</source>
        <translation>L&apos;application qui devait l&apos;ouvrir a signalé un échec.</translation>
    </message>
    <message>
        <source>The desktop&apos;s opener, xdg-open, could not be started.</source>
        <translation>Le programme d&apos;ouverture du bureau, xdg-open, n&apos;a pas pu être lancé.</translation>
    </message>
    <message>
        <source>%s Properties</source>
        <translation>Propriétés de %s</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Dossier :</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Taille :</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Type :</translation>
    </message>
    <message>
        <source>Modified:</source>
        <translation>Modifié :</translation>
    </message>
    <message>
        <source>Permissions:</source>
        <translation>Permissions :</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Propriétaire :</translation>
    </message>
    <message>
        <source>%s bytes</source>
        <translation>%s octets</translation>
    </message>
    <message>
        <source>The file&apos;s details cannot be read: %s</source>
        <translation>Impossible de lire les détails du fichier : %s</translation>
    </message>
    <message>
        <source>1 of the given files is not in this folder and was left out.</source>
        <translation>1 des fichiers indiqués n&apos;est pas dans ce dossier et a été ignoré.</translation>
    </message>
    <message>
        <source>%d of the given files are not in this folder and were left out.</source>
        <translation>%d des fichiers indiqués ne sont pas dans ce dossier et ont été ignorés.</translation>
    </message>
    <message>
        <source>None of the given files is a plain file to encrypt.</source>
        <translation>Aucun des fichiers indiqués n&apos;est un fichier en clair à chiffrer.</translation>
    </message>
    <message>
        <source>None of the given files is an encrypted file to decrypt.</source>
        <translation>Aucun des fichiers indiqués n&apos;est un fichier chiffré à déchiffrer.</translation>
    </message>
    <message>
        <source>A hash is taken of one file at a time; %d files are selected.</source>
        <translation>L&apos;empreinte se calcule sur un seul fichier à la fois ; %d fichiers sont sélectionnés.</translation>
    </message>
    <message>
        <source>Show or hide the folders pane.
Navigation pane</source>
        <translation>Afficher ou masquer le volet des dossiers.
Volet de navigation</translation>
    </message>
    <message>
        <source>Show or hide the caption bar.
Caption bar</source>
        <translation>Afficher ou masquer la barre d&apos;en-tête.
Barre d&apos;en-tête</translation>
    </message>
    <message>
        <source>Show or hide the status bar.
Status bar</source>
        <translation>Afficher ou masquer la barre d&apos;état.
Barre d&apos;état</translation>
    </message>
    <message>
        <source>Move one level up in a hierarchy of shell items.
Up</source>
        <translation>Remonter d&apos;un niveau dans la hiérarchie des dossiers.
Niveau supérieur</translation>
    </message>
    <message>
        <source>Change how the files look in the window.
Layout</source>
        <translation>Changer l&apos;affichage des fichiers dans la fenêtre.
Disposition</translation>
    </message>
    <message>
        <source>Display items by using large icons.
Large Icons</source>
        <translation>Afficher les éléments avec de grandes icônes.
Grandes icônes</translation>
    </message>
    <message>
        <source>Display items by using small icons.
Small Icons</source>
        <translation>Afficher les éléments avec de petites icônes.
Petites icônes</translation>
    </message>
    <message>
        <source>Display items in a list.
List</source>
        <translation>Afficher les éléments sous forme de liste.
Liste</translation>
    </message>
    <message>
        <source>Display detailed information about each item in the window.
Details</source>
        <translation>Afficher des informations détaillées sur chaque élément de la fenêtre.
Détails</translation>
    </message>
    <message>
        <source>Set startup folder location. Lockwren will reload this folder at startup.
Set startup folder</source>
        <translation>Définir le dossier de démarrage. Lockwren rouvrira ce dossier au démarrage.
Définir le dossier de démarrage</translation>
    </message>
    <message>
        <source>Select all items in this view.
Select all</source>
        <translation>Sélectionner tous les éléments de cette vue.
Tout sélectionner</translation>
    </message>
    <message>
        <source>Clear all your selections.
Select none</source>
        <translation>Annuler toute la sélection.
Ne rien sélectionner</translation>
    </message>
    <message>
        <source>Reverse the current selection.
Invert selection</source>
        <translation>Inverser la sélection actuelle.
Inverser la sélection</translation>
    </message>
    <message>
        <source>Open the selected file with the default program.
Open</source>
        <translation>Ouvrir le fichier sélectionné avec le programme par défaut.
Ouvrir</translation>
    </message>
    <message>
        <source>Show the properties for the selected item.
Properties</source>
        <translation>Afficher les propriétés de l&apos;élément sélectionné.
Propriétés</translation>
    </message>
    <message>
        <source>Encrypt selected files.
Encrypt</source>
        <translation>Chiffrer les fichiers sélectionnés.
Chiffrer</translation>
    </message>
    <message>
        <source>Calculate SHA256 of a file.
Hash</source>
        <translation>Calculer l&apos;empreinte SHA256 d&apos;un fichier.
Empreinte</translation>
    </message>
    <message>
        <source>Decrypt selected files.
Decrypt</source>
        <translation>Déchiffrer les fichiers sélectionnés.
Déchiffrer</translation>
    </message>
    <message>
        <source>Wipe selected files.
Wipe</source>
        <translation>Détruire les fichiers sélectionnés.
Détruire</translation>
    </message>
    <message>
        <source>Truncate file to zero bytes and remove it bypassing the Recycle Bin.
Remove files immediately</source>
        <translation>Tronquer le fichier à zéro octet et le supprimer sans passer par la corbeille.
Supprimer les fichiers immédiatement</translation>
    </message>
    <message>
        <source>Your data is overwritten with zeroes.
One pass overwriting algorithm</source>
        <translation>Vos données sont écrasées par des zéros.
Écrasement en une passe</translation>
    </message>
    <message>
        <source>Single pass of zeroes followed by a single pass of ones.
Two pass overwriting algorithm</source>
        <translation>Une passe de zéros suivie d&apos;une passe de uns.
Écrasement en deux passes</translation>
    </message>
    <message>
        <source>First pass - with zeroes, second pass - with ones and the last pass with random bytes.
Three pass overwriting algorithm</source>
        <translation>Première passe avec des zéros, deuxième avec des uns, la dernière avec des octets aléatoires.
Écrasement en trois passes</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright.
About</source>
        <translation>Afficher les informations sur le programme, le numéro de version et le copyright.
À propos</translation>
    </message>
    <message>
        <source>Quit the application.
Exit</source>
        <translation>Quitter l&apos;application.
Quitter</translation>
    </message>
    <message>
        <source>Get help.
Help</source>
        <translation>Obtenir de l&apos;aide.
Aide</translation>
    </message>
    <message>
        <source>Hardened format (older versions cannot open these files)</source>
        <translation>Format renforcé (les versions antérieures ne peuvent pas ouvrir ces fichiers)</translation>
    </message>
    <message>
        <source>Show passwords</source>
        <translation>Afficher les mots de passe</translation>
    </message>
    <message>
        <source>Caps Lock is on.</source>
        <translation>La touche Verr. Maj est activée.</translation>
    </message>
    <message>
        <source>Strength:</source>
        <translation>Robustesse :</translation>
    </message>
    <message>
        <source>Very weak</source>
        <translation>Très faible</translation>
    </message>
    <message>
        <source>Weak</source>
        <translation>Faible</translation>
    </message>
    <message>
        <source>Fair</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Forte</translation>
    </message>
    <message>
        <source>Very strong</source>
        <translation>Très forte</translation>
    </message>
    <message>
        <source>One GPU would need %1 to guess this password in format %2.</source>
        <translation>Un GPU mettrait %1 à deviner ce mot de passe au format %2.</translation>
    </message>
    <message>
        <source>This password is weak. You may still use it, but the hardened format would make the same password last %1.</source>
        <translation>Ce mot de passe est faible. Vous pouvez tout de même l&apos;utiliser, mais le format renforcé ferait tenir ce même mot de passe %1.</translation>
    </message>
    <message>
        <source>This password is weak, even in the hardened format. You may still use it; a longer one with unrelated words would last far longer.</source>
        <translation>Ce mot de passe est faible, même au format renforcé. Vous pouvez tout de même l&apos;utiliser ; un mot de passe plus long, fait de mots sans rapport entre eux, tiendrait bien plus longtemps.</translation>
    </message>
    <message>
        <source>This password is weak. You may still use it, but even the hardened format would only make it last %1: a longer one with unrelated words would last far longer.</source>
        <translation>Ce mot de passe est faible. Vous pouvez tout de même l&apos;utiliser, mais même le format renforcé ne le ferait tenir que %1 : un mot de passe plus long, fait de mots sans rapport entre eux, tiendrait bien plus longtemps.</translation>
    </message>
    <message>
        <source>Encryption:</source>
        <translation>Chiffrement :</translation>
    </message>
    <message>
        <source>Format 1 (every version can open it)</source>
        <translation>Format 1 (toutes les versions peuvent l&apos;ouvrir)</translation>
    </message>
    <message>
        <source>Format 2, hardened: Argon2id (memory %1 MiB, passes %2, lanes %3)</source>
        <translation>Format 2, renforcé : Argon2id (mémoire %1 Mio, passes %2, voies %3)</translation>
    </message>
    <message>
        <source>Format 2, with a header Lockwren cannot use: %1</source>
        <translation>Format 2, avec un en-tête que Lockwren ne peut pas utiliser : %1</translation>
    </message>
    <message>
        <source>Encrypt in the hardened format 2, which resists password guessing far longer; older versions cannot open these files.
Hardened format</source>
        <translation>Chiffrer au format renforcé 2, qui résiste bien plus longtemps aux tentatives de deviner le mot de passe ; les versions antérieures ne peuvent pas ouvrir ces fichiers.
Format renforcé</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 octets</translation>
    </message>
    <message>
        <source>%1 byte</source>
        <translation>%1 octet</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 Ko</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 Go</translation>
    </message>
    <message>
        <source>%1 TB</source>
        <translation>%1 To</translation>
    </message>
    <message>
        <source>Encrypted files</source>
        <translation>Fichiers chiffrés</translation>
    </message>
    <message>
        <source>Reading the folder: %1 entries so far</source>
        <translation>Lecture du dossier : %1 entrées jusqu&apos;ici</translation>
    </message>
    <message>
        <source>No manual for Lockwren was found on this system (looked for %1).</source>
        <translation>Aucun manuel de Lockwren n&apos;a été trouvé sur ce système (recherché : %1).</translation>
    </message>
    <message>
        <source>Update the contents of the folders and files pane.
Refresh</source>
        <translation>Mettre à jour le contenu des volets des dossiers et des fichiers.
Actualiser</translation>
    </message>
    <message>
        <source>Show or hide the hidden files (names that begin with a dot).
Show hidden files</source>
        <translation>Afficher ou masquer les fichiers cachés (dont le nom commence par un point).
Afficher les fichiers cachés</translation>
    </message>
    <message>
        <source>Ask before files are wiped from the Wipe button or its shortcut.
Ask before wiping</source>
        <translation>Demander avant de détruire des fichiers avec le bouton « Détruire » ou son raccourci.
Demander avant de détruire</translation>
    </message>
    <message>
        <source>%s: %s</source>
        <translation>%s : %s</translation>
    </message>
    <message>
        <source>%s already exists; rename or remove it first.</source>
        <translation>%s existe déjà ; renommez-le ou supprimez-le d&apos;abord.</translation>
    </message>
    <message>
        <source>%s is a symbolic link; links are not followed.</source>
        <translation>%s est un lien symbolique ; les liens ne sont pas suivis.</translation>
    </message>
    <message>
        <source>%s has %d hard links; refused, since wiping it would not remove the data.</source>
        <translation>%s a %d liens physiques ; refusé, car le détruire ne supprimerait pas les données.</translation>
    </message>
    <message>
        <source>%s has other hard links; refused, since wiping it would not remove the data.</source>
        <translation>%s a d&apos;autres liens physiques ; refusé, car le détruire ne supprimerait pas les données.</translation>
    </message>
    <message>
        <source>%s is not a Lockwren file.</source>
        <translation>%s n&apos;est pas un fichier Lockwren.</translation>
    </message>
    <message>
        <source>%s is not a Lockwren file, or the password is wrong.</source>
        <translation>%s n&apos;est pas un fichier Lockwren, ou le mot de passe est incorrect.</translation>
    </message>
    <message>
        <source>%s is too large: format 1 holds files of up to 64 GiB.</source>
        <translation>%s est trop volumineux : le format 1 accepte des fichiers jusqu&apos;à 64 Gio.</translation>
    </message>
    <message>
        <source>%s: %s; the file was kept, not deleted.</source>
        <translation>%s : %s ; le fichier a été conservé, pas supprimé.</translation>
    </message>
    <message>
        <source>%s could not be overwritten; the file was kept, not deleted.</source>
        <translation>%s n&apos;a pas pu être écrasé ; le fichier a été conservé, pas supprimé.</translation>
    </message>
    <message>
        <source>None of the %d files was encrypted</source>
        <translation>Aucun des %d fichiers n&apos;a été chiffré</translation>
    </message>
    <message>
        <source>1 of %d files was encrypted</source>
        <translation>1 fichier sur %d a été chiffré</translation>
    </message>
    <message>
        <source>%d of %d files were encrypted</source>
        <translation>%d fichiers sur %d ont été chiffrés</translation>
    </message>
    <message>
        <source>None of the %d files was decrypted</source>
        <translation>Aucun des %d fichiers n&apos;a été déchiffré</translation>
    </message>
    <message>
        <source>1 of %d files was decrypted</source>
        <translation>1 fichier sur %d a été déchiffré</translation>
    </message>
    <message>
        <source>%d of %d files were decrypted</source>
        <translation>%d fichiers sur %d ont été déchiffrés</translation>
    </message>
    <message>
        <source>None of the %d files was wiped</source>
        <translation>Aucun des %d fichiers n&apos;a été détruit</translation>
    </message>
    <message>
        <source>1 of %d files was wiped</source>
        <translation>1 fichier sur %d a été détruit</translation>
    </message>
    <message>
        <source>%d of %d files were wiped</source>
        <translation>%d fichiers sur %d ont été détruits</translation>
    </message>
    <message>
        <source>%s; %s failed; %s.</source>
        <translation>%s ; échec pour %s ; %s.</translation>
    </message>
    <message>
        <source>%s; %s failed.</source>
        <translation>%s ; échec pour %s.</translation>
    </message>
    <message>
        <source>1 was not started</source>
        <translation>1 n&apos;a pas été commencé</translation>
    </message>
    <message>
        <source>%d were not started</source>
        <translation>%d n&apos;ont pas été commencés</translation>
    </message>
    <message>
        <source>Encryption finished</source>
        <translation>Chiffrement terminé</translation>
    </message>
    <message>
        <source>Decryption finished</source>
        <translation>Déchiffrement terminé</translation>
    </message>
    <message>
        <source>Wiping finished</source>
        <translation>Destruction terminée</translation>
    </message>
    <message>
        <source>Hash computed</source>
        <translation>Empreinte calculée</translation>
    </message>
    <message>
        <source>Encryption failed</source>
        <translation>Échec du chiffrement</translation>
    </message>
    <message>
        <source>Decryption failed</source>
        <translation>Échec du déchiffrement</translation>
    </message>
    <message>
        <source>Wiping failed</source>
        <translation>Échec de la destruction</translation>
    </message>
    <message>
        <source>Hashing failed</source>
        <translation>Échec du calcul de l&apos;empreinte</translation>
    </message>
    <message>
        <source>%s was encrypted.</source>
        <translation>%s a été chiffré.</translation>
    </message>
    <message>
        <source>%d files were encrypted.</source>
        <translation>%d fichiers ont été chiffrés.</translation>
    </message>
    <message>
        <source>%s was decrypted.</source>
        <translation>%s a été déchiffré.</translation>
    </message>
    <message>
        <source>%d files were decrypted.</source>
        <translation>%d fichiers ont été déchiffrés.</translation>
    </message>
    <message>
        <source>%s was wiped.</source>
        <translation>%s a été détruit.</translation>
    </message>
    <message>
        <source>%d files were wiped.</source>
        <translation>%d fichiers ont été détruits.</translation>
    </message>
    <message>
        <source>Writing to disk…</source>
        <translation>Écriture sur le disque…</translation>
    </message>
    <message>
        <source>File %d of %d</source>
        <translation>Fichier %d sur %d</translation>
    </message>
    <message>
        <source>%s of %s</source>
        <translation>%s sur %s</translation>
    </message>
    <message>
        <source>%s left</source>
        <translation>temps restant : %s</translation>
    </message>
    <message>
        <source>1 file encrypted</source>
        <translation>1 fichier chiffré</translation>
    </message>
    <message>
        <source>%d files encrypted</source>
        <translation>%d fichiers chiffrés</translation>
    </message>
    <message>
        <source>1 file decrypted</source>
        <translation>1 fichier déchiffré</translation>
    </message>
    <message>
        <source>%d files decrypted</source>
        <translation>%d fichiers déchiffrés</translation>
    </message>
    <message>
        <source>1 file wiped</source>
        <translation>1 fichier détruit</translation>
    </message>
    <message>
        <source>%d files wiped</source>
        <translation>%d fichiers détruits</translation>
    </message>
    <message>
        <source>Wipe cancelled</source>
        <translation>Destruction annulée</translation>
    </message>
    <message>
        <source>Cancelled during pass %d of %d at %d %%; the file was deleted.</source>
        <translation>Annulé pendant la passe %d sur %d à %d %% ; le fichier a été supprimé.</translation>
    </message>
    <message>
        <source>Cancelled before the file was touched; it is as it was.</source>
        <translation>Annulé avant que le fichier ne soit touché ; il est resté tel quel.</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Annulation…</translation>
    </message>
    <message>
        <source>1 more file was not touched.</source>
        <translation>1 autre fichier n&apos;a pas été touché.</translation>
    </message>
    <message>
        <source>%d more files were not touched.</source>
        <translation>%d autres fichiers n&apos;ont pas été touchés.</translation>
    </message>
    <message>
        <source>%s will come back as %s when decrypted: format 1 does not keep names. The hardened format 2 keeps them.</source>
        <translation>%s s&apos;appellera %s une fois déchiffré : le format 1 ne conserve pas les noms. Le format renforcé 2 les conserve.</translation>
    </message>
    <message>
        <source>%s will come back as %s when decrypted, and 1 other name will change too: format 1 does not keep names. The hardened format 2 keeps them.</source>
        <translation>%s s&apos;appellera %s une fois déchiffré, et 1 autre nom changera aussi : le format 1 ne conserve pas les noms. Le format renforcé 2 les conserve.</translation>
    </message>
    <message>
        <source>%s will come back as %s when decrypted, and %d other names will change too: format 1 does not keep names. The hardened format 2 keeps them.</source>
        <translation>%s s&apos;appellera %s une fois déchiffré, et %d autres noms changeront aussi : le format 1 ne conserve pas les noms. Le format renforcé 2 les conserve.</translation>
    </message>
    <message>
        <source>The SHA256 value of %s is copied to the clipboard.</source>
        <translation>L&apos;empreinte SHA256 de %s a été copiée dans le presse-papiers.</translation>
    </message>
</context>
<context>
    <name>SystemTexts</name>
    <message>
        <source>The requested operation was unsuccessful.</source>
        <translation>L&apos;opération demandée a échoué.</translation>
    </message>
    <message>
        <source>An invalid parameter was passed to a service or function.</source>
        <translation>Un paramètre non valide a été passé à un service ou à une fonction.</translation>
    </message>
    <message>
        <source>Not enough virtual memory or paging file quota is available to complete the specified operation.</source>
        <translation>Mémoire virtuelle ou quota de fichier d&apos;échange insuffisant pour terminer l&apos;opération demandée.</translation>
    </message>
    <message>
        <source>The size of the buffer is invalid for the specified operation.</source>
        <translation>La taille de la mémoire tampon n&apos;est pas valide pour l&apos;opération demandée.</translation>
    </message>
    <message>
        <source>The computed authentication tag did not match the input authentication tag.</source>
        <translation>La balise d&apos;authentification calculée ne correspond pas à celle qui a été lue.</translation>
    </message>
    <message>
        <source>The file changed while it was being encrypted</source>
        <translation>Le fichier a changé pendant son chiffrement</translation>
    </message>
    <message>
        <source>The file changed while it was being decrypted</source>
        <translation>Le fichier a changé pendant son déchiffrement</translation>
    </message>
    <message>
        <source>The file changed while it was being hashed</source>
        <translation>Le fichier a changé pendant le calcul de son empreinte</translation>
    </message>
    <message>
        <source>The file changed while it was being verified</source>
        <translation>Le fichier a changé pendant sa vérification</translation>
    </message>
    <message>
        <source>The file asks for more memory than Lockwren allows</source>
        <translation>Le fichier demande plus de mémoire que Lockwren n&apos;en autorise</translation>
    </message>
    <message>
        <source>The file is in a newer format than this version of Lockwren can read</source>
        <translation>Le fichier est dans un format plus récent que ce que cette version de Lockwren sait lire</translation>
    </message>
    <message>
        <source>The file is damaged or cut short</source>
        <translation>Le fichier est endommagé ou tronqué</translation>
    </message>
    <message>
        <source>A file in format 1 cannot be read from or written to a pipe: its tags come at its end, so no byte could be checked before all of it was read</source>
        <translation>Un fichier au format 1 ne peut être ni lu depuis un tube ni écrit dans un tube : ses balises se trouvent à la fin, aucun octet ne pourrait donc être vérifié avant que tout le fichier soit lu</translation>
    </message>
</context>
<context>
    <name>app::CAboutDlg</name>
    <message>
        <source>About Lockwren</source>
        <translation>À propos de Lockwren</translation>
    </message>
    <message>
        <source>Version %1 (64-bit)</source>
        <translation>Version %1 (64 bits)</translation>
    </message>
    <message>
        <source>Copyright © 2025 Hollowmere</source>
        <translation>Copyright © 2025 Hollowmere</translation>
    </message>
    <message>
        <source>Licence: GNU GPL version 3 or later</source>
        <translation>Licence : GNU GPL version 3 ou ultérieure</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Site web :</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>Courriel :</translation>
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
        <translation>Date et heure non valides</translation>
    </message>
</context>
<context>
    <name>app::Ribbon</name>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Double-click to minimise or restore the ribbon</source>
        <translation>Double-cliquez pour réduire ou restaurer le ruban</translation>
    </message>
</context>
<context>
    <name>operations::CPasswordDlg</name>
    <message>
        <source>Enter password:</source>
        <translation>Saisissez le mot de passe :</translation>
    </message>
    <message>
        <source>Verify password:</source>
        <translation>Confirmez le mot de passe :</translation>
    </message>
</context>
<context>
    <name>panes::CShellTreeCtrl</name>
    <message>
        <source>Home</source>
        <translation>Dossier personnel</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Ordinateur</translation>
    </message>
</context>
</TS>
