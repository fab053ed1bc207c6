// German: the user addressed as "Sie"; quotation marks „…“; Thunderbird's own German names
// ("Lokale Ordner"); counts grouped with a full stop.

#include "i18n/CatalogueTables.h"

namespace {

constexpr TCatalogueEntry Entries[] = {
    {TTextId::Verbatim, "%1"},
    {TTextId::MainFolderCaption, "Hauptordner:"},
    {TTextId::MainFolderHint, "Unter diesem Namen erscheint in Thunderbird der Hauptordner mit "
                              "allen konvertierten Nachrichten. Sie können ihn so lassen."},
    {TTextId::SourceDirCaption, "Quellordner:"},
    {TTextId::SourceDirHint, "Ordner mit den EML-Dateien, die konvertiert werden sollen."},
    {TTextId::TargetDirCaption, "Zielordner:"},
    {TTextId::TargetDirHint, "Zielordner für die konvertierten Nachrichten (am besten unter "
                             "„Lokale Ordner“ von Thunderbird)."},
    {TTextId::BrowseCaption, "Durchsuchen"},
    {TTextId::MarkReadCaption, "Konvertierte Nachrichten als gelesen markieren"},
    {TTextId::MarkReadHint,
     "Jede konvertierte Nachricht erscheint in Thunderbird als gelesen (Platzhalter für "
     "Dateien, die nicht verwendet werden konnten, bleiben ungelesen). Andernfalls behält jede "
     "Nachricht den Status, den ihre Datei angibt, meist ungelesen."},
    {TTextId::ReadyStatus,
     "Bereit: Wählen Sie den Quellordner und klicken Sie dann auf „Konvertieren“."},
    {TTextId::ConvertCaption, "Konvertieren"},
    {TTextId::StopCaption, "Abbrechen"},
    {TTextId::HeaderLine,
     "Wandelt EML\u2011Dateien automatisch in Thunderbird\u2011kompatible Ordner um."},
    {TTextId::MenuExit, "Beenden"},
    {TTextId::MenuAbout, "Info"},
    {TTextId::CloseCaption, "Schließen"},
    {TTextId::Copyright, "Copyright \u00a9 2026 Die Quillmere-Entwickler. MIT-Lizenz."},
    {TTextId::VersionLine, "Softwareversion: %1"},
    {TTextId::HowToSource,
     "1. Geben Sie den Quellordner mit den zu importierenden EML-Dateien und Ordnern an"},
    {TTextId::HowToTarget, "2. Wählen Sie einen Ordner für die konvertierten "
                           "Thunderbird-Postfächer (Lokale Ordner)"},
    {TTextId::HowToConvert, "3. Klicken Sie auf „Konvertieren“, um die Konvertierung zu starten"},
    {TTextId::PickSourceTitle, "Quellordner auswählen"},
    {TTextId::PickTargetTitle, "Leeren Zielordner auswählen"},
    {TTextId::ButtonOk, "OK"},
    {TTextId::ButtonYes, "&Ja"},
    {TTextId::ButtonNo, "&Nein"},
    {TTextId::ProgressStatus, "%1 / %2: %3"},
    {TTextId::UnexpectedError, "Unerwarteter Fehler"},
    {TTextId::WindowNotCreated, "Das Fenster kann nicht erstellt werden."},
    {TTextId::FolderDialogFailed, "Das Dialogfeld zur Ordnerauswahl kann nicht geöffnet werden."},
    {TTextId::FolderWithoutPath, "Der gewählte Ordner hat keinen Pfad im Dateisystem."},
    {TTextId::NoLocalFoldersOffer,
     "Das Thunderbird-Profil „%1“ hat keine Lokalen Ordner, daher würde Thunderbird die "
     "konvertierten Ordner nicht anzeigen: „Konvertieren“ bietet an, sie hinzuzufügen."},
    {TTextId::NoLocalFoldersCloseThunderbird,
     "Das Thunderbird-Profil „%1“ hat keine Lokalen Ordner, daher würde Thunderbird die "
     "konvertierten Ordner nicht anzeigen: Schließen Sie Thunderbird und klicken Sie dann auf "
     "„Konvertieren“, um sie hinzuzufügen."},
    {TTextId::NoLocalFoldersQuestion,
     "Das Thunderbird-Profil „%1“ hat keine Lokalen Ordner, daher würde Thunderbird die "
     "konvertierten Ordner nicht anzeigen.\r\n\r\nSollen diesem Profil jetzt Lokale Ordner "
     "hinzugefügt werden, so wie Thunderbird sie beim Einrichten eines E-Mail-Kontos anlegt? "
     "Die bisherige prefs.js wird als Sicherungskopie aufbewahrt."},
    {TTextId::NoLocalFoldersDeclined,
     "Das Thunderbird-Profil „%1“ hat keine Lokalen Ordner, daher würde Thunderbird die "
     "konvertierten Ordner nicht anzeigen: Klicken Sie auf „Konvertieren“ und antworten Sie "
     "mit „Ja“, um sie hinzuzufügen, oder wählen Sie ein anderes Ziel."},
    {TTextId::NoLocalFolders, "Das Thunderbird-Profil „%1“ hat keine Lokalen Ordner, daher "
                              "würde Thunderbird die konvertierten Ordner nicht anzeigen"},
    {TTextId::LocalFoldersAdded, "Lokale Ordner zum Thunderbird-Profil hinzugefügt: %1"},
    {TTextId::LocalFoldersAddedBackup, "Lokale Ordner zum Thunderbird-Profil hinzugefügt: %1 "
                                       "(die bisherige prefs.js bleibt als %2 erhalten)"},
    {TTextId::SpecialFolderName, "„%1“ ist der Name eines Ordners, den Thunderbird selbst "
                                 "verwendet: Stattdessen wird in „%2“ konvertiert."},
    {TTextId::MaildirTarget, "Thunderbird speichert in diesem Profil jede Nachricht in einer "
                             "eigenen Datei (Maildir): Es wird eine Datei pro Nachricht "
                             "geschrieben."},
    {TTextId::RootNameRefused, "Der Name des Hauptordners ist ungültig: %1"},
    {TTextId::NameEmpty, "Der Ordnername darf nicht leer sein."},
    {TTextId::NameCharacter, "Das Zeichen „%1“ ist nicht zulässig."},
    {TTextId::NameEndsWithDotOrSpace,
     "Der Ordnername darf nicht mit einem Punkt oder Leerzeichen enden."},
    {TTextId::NameReserved, "Dieser Name ist von Windows reserviert."},
    {TTextId::ThunderbirdRunning,
     "Thunderbird wird ausgeführt: Starten Sie Thunderbird neu, um die neuen Ordner zu sehen."},
    {TTextId::Stopped, "Abgebrochen: Es wurde nichts geschrieben."},
};

} // namespace

std::span<const TCatalogueEntry> GermanEntries() {
    return Entries;
}
