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
    {TTextId::RunStart,
     "Konvertierung in Thunderbird-Postfächer beginnt. Hauptordner=„%1“, EML insgesamt=%2"},
    {TTextId::FieldMaildir, ", Maildir=%1"},
    {TTextId::FieldAppleMail, ", Apple Mail=%1"},
    {TTextId::FieldMboxFile, ", mbox=%1 Datei"},
    {TTextId::FieldMboxFiles, ", mbox=%1 Dateien"},
    {TTextId::FieldMboxMessages, "/%1 Nachrichten"},
    {TTextId::FieldEmlxLengthFaults, ", Apple-Mail-Längenfehler=%1"},
    {TTextId::FieldMissingParts, ", Fehlende Teile=%1"},
    {TTextId::FieldUnreadable, ", Nicht lesbar=%1"},
    {TTextId::Summary, "Zusammenfassung: Ordner=%1, Postfächer=%2, EML=%3, Unlesbare Dateien=%4, "
                       "Fehlende Kopfzeilen=%5"},
    {TTextId::RunCompleted, "Konvertierung in Thunderbird-Postfächer abgeschlossen."},
    {TTextId::RunCompletedButUnreadableOne,
     "Konvertierung in Thunderbird-Postfächer abgeschlossen, aber %1 Ordner konnte nicht gelesen "
     "werden: Die Konvertierung ist unvollständig."},
    {TTextId::RunCompletedButUnreadableMany,
     "Konvertierung in Thunderbird-Postfächer abgeschlossen, aber %1 Ordner konnten nicht gelesen "
     "werden: Die Konvertierung ist unvollständig."},
    {TTextId::NothingFound,
     "Keine EML-Dateien in der Quelle gefunden (Unterordner eingeschlossen). Nichts zu tun."},
    {TTextId::NothingFoundButUnreadableOne,
     "Keine EML-Dateien in der Quelle gefunden (Unterordner eingeschlossen), aber %1 Ordner konnte "
     "nicht gelesen werden: Die Konvertierung ist unvollständig."},
    {TTextId::NothingFoundButUnreadableMany,
     "Keine EML-Dateien in der Quelle gefunden (Unterordner eingeschlossen), aber %1 Ordner "
     "konnten nicht gelesen werden: Die Konvertierung ist unvollständig."},
    {TTextId::NotConverted, "Nicht konvertiert: "},
    {TTextId::KindCount, "%1 %2"},
    {TTextId::OtherFile, "%1 andere Datei"},
    {TTextId::OtherFiles, "%1 andere Dateien"},
    {TTextId::ListComma, ", "},
    {TTextId::RemovedDeadStaging,
     "Reste einer früheren, nicht beendeten Konvertierung entfernt: %1"},
    {TTextId::RenamedFolder, "Ordner „%1“ für Thunderbird in „%2“ umbenannt: %3"},
    {TTextId::ZipNameRead, "Den Namen „%1“ als %2 gelesen: %3"},
    {TTextId::ZipNameMarkedUtf8, "UTF-8 (im Archiv gekennzeichnet)"},
    {TTextId::ZipNameUnmarkedUtf8, "UTF-8 (nicht gekennzeichnet, gültiges UTF-8)"},
    {TTextId::ZipNameCp437, "CP437 (nicht gekennzeichnet, kein UTF-8)"},
    {TTextId::RootTakenDuringRun, "„%1“ wurde während der Konvertierung im Ziel belegt: Die "
                                  "konvertierten Ordner liegen stattdessen in „%2“."},
    {TTextId::SkippedUnreadableFolder,
     "Ordner übersprungen, der nicht gelesen werden konnte (%1): %2"},
    {TTextId::SkippedFolder, "Ordner übersprungen (%1): %2"},
    {TTextId::NoMaildirMessagesIn, "Keine Maildir-Nachrichten in: %1"},
    {TTextId::NoAppleMessagesIn, "Keine Apple-Mail-Nachrichten in: %1"},
    {TTextId::NoEmlFilesIn, "Keine EML-Dateien in: %1"},
    {TTextId::CreatingMailbox, "Postfach „%1“ wird erstellt aus "},
    {TTextId::CreatingMaildir, "%1 Maildir-Nachricht(en)"},
    {TTextId::CreatingApple, "%1 Apple-Mail-Nachricht(en)"},
    {TTextId::CreatingEml, "%1 EML-Datei(en)"},
    {TTextId::CreatingAnd, " und "},
    {TTextId::CreatingIn, " in „%1“"},
    {TTextId::CreatingMboxFile, "mbox-Datei „%1“"},
    {TTextId::CreatingAndMboxFile, " und mbox-Datei „%1“"},
    {TTextId::CreatedMailbox, "Postfach und MSF erstellt: %1"},
    {TTextId::LongPath, "Pfad länger als 259 Zeichen, Thunderbird unter Windows kann diesen Ordner "
                        "eventuell nicht öffnen: %1"},
    {TTextId::MalformedCannotRead, "Fehlerhafte %1 (nicht lesbar): %2"},
    {TTextId::MalformedCannotReadBecause, "Fehlerhafte %1 (nicht lesbar, %2): %3"},
    {TTextId::MalformedMissingHeaders, "Fehlerhafte %1 (Kopfzeilen fehlen): %2"},
    {TTextId::NounEml, "EML-Datei"},
    {TTextId::NounMaildir, "Maildir-Nachricht"},
    {TTextId::NounApple, "Apple-Mail-Nachricht"},
    {TTextId::NounMbox, "mbox-Nachricht"},
    {TTextId::NounMboxFile, "mbox-Datei"},
    {TTextId::MboxMessageNumber, ", Nachricht %1"},
    {TTextId::AttachmentMissing,
     "Anhangsdatei fehlt, Teil %1 der unvollständigen Apple-Mail-Nachricht bleibt leer: %2"},
    {TTextId::EmlxLengthMismatch, "Länge der Apple-Mail-Nachricht passt nicht (%1): %2"},
    {TTextId::EmlxNoLengthLine,
     "die erste Zeile nennt keine Länge; bis zur Eigenschaftsliste gelesen"},
    {TTextId::EmlxLengthPastEnd, "die Datei endet vor der Länge, die ihre erste Zeile nennt; bis "
                                 "zur Eigenschaftsliste gelesen"},
    {TTextId::EmlxLengthShort, "die Länge aus der ersten Zeile endet mitten in der Nachricht; bis "
                               "zur Eigenschaftsliste gelesen"},
    {TTextId::MboxRead, "%1 Nachricht(en) aus der mbox-Datei gelesen: %2"},
    {TTextId::WithoutFrom, "Ohne From:-Zeile konvertiert"},
    {TTextId::WithoutDate, "Ohne Date:-Zeile konvertiert"},
    {TTextId::WithoutFromOrDate, "Ohne From:- oder Date:-Zeile konvertiert"},
    {TTextId::DatedByEnvelope, ", datiert nach der Umschlagzeile"},
    {TTextId::DatedByFile, ", datiert nach der Datei"},
    {TTextId::DatedByConversion, ", datiert auf den Zeitpunkt der Konvertierung"},
    {TTextId::AtPath, ": %1"},
    {TTextId::SkippedLinesBeforeHeader, "%1 Zeile(n) vor dem Nachrichtenkopf übersprungen: %2"},
    {TTextId::ClearedDeletedFlag, "Gelöscht-Markierung entfernt (X-Mozilla-Status): %1"},
};

} // namespace

std::span<const TCatalogueEntry> GermanEntries() {
    return Entries;
}
