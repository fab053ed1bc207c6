// French: a no-break space (U+00A0) before ":" and inside « », a narrow no-break space
// (U+202F) before ";", "?" and "!"; the apostrophe ’; Thunderbird's own French names
// ("Dossiers locaux"); counts grouped with a narrow no-break space.

#include "i18n/CatalogueTables.h"

namespace {

// Holds the French texts for the same ids, in the same order, as the Spanish and Japanese tables,
// and lends them out through one function as a read-only span. Captions, hints and questions stand
// as whole sentences, while the log rows are largely pieces whose slots take a number, a name, a
// path or the text of another row. The data flows one way, from the constant table through the
// span to the reader, and nothing here changes while the program runs. What needs care is the
// spacing inside the strings, since much of it is made of characters that look like plain spaces.
constexpr TCatalogueEntry Entries[] = {
    {TTextId::Verbatim, "%1"},
    {TTextId::MainFolderCaption, "Dossier principal\u00a0:"},
    {TTextId::MainFolderHint, "Ce sera le nom du dossier principal de tout le courrier converti "
                              "dans Thunderbird. Vous pouvez le laisser tel quel."},
    {TTextId::SourceDirCaption, "Dossier source\u00a0:"},
    {TTextId::SourceDirHint, "Dossier contenant les fichiers EML à convertir."},
    {TTextId::TargetDirCaption, "Dossier cible\u00a0:"},
    {TTextId::TargetDirHint, "Dossier de destination du courrier converti (idéalement dans les "
                             "«\u00a0Dossiers locaux\u00a0» de Thunderbird)."},
    {TTextId::BrowseCaption, "Parcourir"},
    {TTextId::MarkReadCaption, "Marquer les messages convertis comme lus"},
    {TTextId::MarkReadHint,
     "Chaque message converti arrive comme lu dans Thunderbird (les messages de remplacement "
     "des fichiers inutilisables restent non lus). Sinon, chaque message garde l’état que lui "
     "donne son fichier, le plus souvent non lu."},
    {TTextId::ReadyStatus,
     "Prêt\u00a0: choisissez le dossier source, puis cliquez sur «\u00a0Convertir\u00a0»."},
    {TTextId::ConvertCaption, "Convertir"},
    {TTextId::StopCaption, "Arrêter"},
    {TTextId::HeaderLine,
     "Convertit automatiquement les fichiers EML en dossiers compatibles avec Thunderbird."},
    {TTextId::MenuExit, "Quitter"},
    {TTextId::MenuAbout, "À propos"},
    {TTextId::CloseCaption, "Fermer"},
    {TTextId::Copyright, "Copyright \u00a9 2026 Les développeurs de Quillmere. Licence MIT."},
    {TTextId::VersionLine, "Version du logiciel\u00a0: %1"},
    {TTextId::HowToSource,
     "1. Indiquez le dossier source contenant les fichiers EML et les dossiers à importer"},
    {TTextId::HowToTarget, "2. Choisissez un dossier où enregistrer les boîtes aux lettres "
                           "Thunderbird converties (Dossiers locaux)"},
    {TTextId::HowToConvert, "3. Cliquez sur «\u00a0Convertir\u00a0» pour lancer la conversion"},
    {TTextId::PickSourceTitle, "Sélectionnez le dossier source"},
    {TTextId::PickTargetTitle, "Sélectionnez un dossier cible vide"},
    {TTextId::ButtonOk, "OK"},
    {TTextId::ButtonYes, "&Oui"},
    {TTextId::ButtonNo, "&Non"},
    {TTextId::ProgressStatus, "%1 / %2\u00a0: %3"},
    {TTextId::UnexpectedError, "Erreur inattendue"},
    {TTextId::WindowNotCreated, "Impossible de créer la fenêtre."},
    {TTextId::FolderDialogFailed, "Impossible d’ouvrir la boîte de dialogue des dossiers."},
    {TTextId::FolderWithoutPath,
     "Le dossier choisi n’a pas de chemin dans le système de fichiers."},
    {TTextId::NoLocalFoldersOffer,
     "Le profil Thunderbird «\u00a0%1\u00a0» n’a pas de Dossiers locaux, Thunderbird "
     "n’afficherait donc pas les dossiers convertis\u00a0: «\u00a0Convertir\u00a0» propose de "
     "les ajouter."},
    {TTextId::NoLocalFoldersCloseThunderbird,
     "Le profil Thunderbird «\u00a0%1\u00a0» n’a pas de Dossiers locaux, Thunderbird "
     "n’afficherait donc pas les dossiers convertis\u00a0: fermez Thunderbird, puis cliquez sur "
     "«\u00a0Convertir\u00a0» pour les ajouter."},
    {TTextId::NoLocalFoldersQuestion,
     "Le profil Thunderbird «\u00a0%1\u00a0» n’a pas de Dossiers locaux, Thunderbird "
     "n’afficherait donc pas les dossiers convertis.\r\n\r\nAjouter maintenant les Dossiers "
     "locaux à ce profil, comme Thunderbird le fait lors de la configuration d’un compte de "
     "messagerie\u202f? Son fichier prefs.js est conservé en copie de sauvegarde."},
    {TTextId::NoLocalFoldersDeclined,
     "Le profil Thunderbird «\u00a0%1\u00a0» n’a pas de Dossiers locaux, Thunderbird "
     "n’afficherait donc pas les dossiers convertis\u00a0: cliquez sur «\u00a0Convertir\u00a0» "
     "et répondez «\u00a0Oui\u00a0» pour les ajouter, ou choisissez une autre cible."},
    {TTextId::NoLocalFolders, "Le profil Thunderbird «\u00a0%1\u00a0» n’a pas de Dossiers "
                              "locaux, Thunderbird n’afficherait donc pas les dossiers "
                              "convertis"},
    {TTextId::LocalFoldersAdded, "Dossiers locaux ajoutés au profil Thunderbird\u00a0: %1"},
    {TTextId::LocalFoldersAddedBackup, "Dossiers locaux ajoutés au profil Thunderbird\u00a0: %1 "
                                       "(l’ancien prefs.js est conservé sous le nom %2)"},
    {TTextId::SpecialFolderName, "«\u00a0%1\u00a0» est le nom de l’un des dossiers propres à "
                                 "Thunderbird\u00a0: conversion dans «\u00a0%2\u00a0» à la "
                                 "place."},
    {TTextId::MaildirTarget, "Dans ce profil, Thunderbird garde un fichier par message "
                             "(maildir)\u00a0: écriture d’un fichier par message."},
    {TTextId::RootNameRefused, "Le nom du dossier principal n’est pas valide\u00a0: %1"},
    {TTextId::NameEmpty, "Le nom du dossier ne peut pas être vide."},
    {TTextId::NameCharacter, "Le caractère «\u00a0%1\u00a0» n’est pas autorisé."},
    {TTextId::NameEndsWithDotOrSpace,
     "Le nom du dossier ne peut pas se terminer par un point ou une espace."},
    {TTextId::NameReserved, "Ce nom est réservé par Windows."},
    {TTextId::ThunderbirdRunning,
     "Thunderbird est ouvert\u00a0: redémarrez-le pour voir les nouveaux dossiers."},
    {TTextId::Stopped, "Arrêté\u00a0: rien n’a été écrit."},
    {TTextId::RunStart,
     "Début de la conversion en boîtes Thunderbird. Racine=«\u00a0%1\u00a0», Total EML=%2"},
    {TTextId::FieldMaildir, ", Maildir=%1"},
    {TTextId::FieldAppleMail, ", Apple Mail=%1"},
    {TTextId::FieldMboxFile, ", mbox=%1 fichier"},
    {TTextId::FieldMboxFiles, ", mbox=%1 fichiers"},
    {TTextId::FieldMboxMessages, "/%1 messages"},
    {TTextId::FieldEmlxLengthFaults, ", Longueurs Apple Mail fausses=%1"},
    {TTextId::FieldMissingParts, ", Parties manquantes=%1"},
    {TTextId::FieldUnreadable, ", Illisibles=%1"},
    {TTextId::Summary,
     "Bilan\u00a0: Dossiers=%1, Boîtes=%2, EML=%3, Fichiers illisibles=%4, En-têtes manquants=%5"},
    {TTextId::RunCompleted, "Conversion en boîtes Thunderbird terminée."},
    {TTextId::RunCompletedButUnreadableOne,
     "Conversion en boîtes Thunderbird terminée, mais %1 dossier n’a pas pu être lu\u00a0: la "
     "conversion est incomplète."},
    {TTextId::RunCompletedButUnreadableMany,
     "Conversion en boîtes Thunderbird terminée, mais %1 dossiers n’ont pas pu être lus\u00a0: la "
     "conversion est incomplète."},
    {TTextId::NothingFound,
     "Aucun fichier EML trouvé dans la source (sous-dossiers compris). Rien à faire."},
    {TTextId::NothingFoundButUnreadableOne,
     "Aucun fichier EML trouvé dans la source (sous-dossiers compris), mais %1 dossier n’a pas pu "
     "être lu\u00a0: la conversion est incomplète."},
    {TTextId::NothingFoundButUnreadableMany,
     "Aucun fichier EML trouvé dans la source (sous-dossiers compris), mais %1 dossiers n’ont pas "
     "pu être lus\u00a0: la conversion est incomplète."},
    {TTextId::NotConverted, "Non convertis\u00a0: "},
    {TTextId::KindCount, "%1 %2"},
    {TTextId::OtherFile, "%1 autre fichier"},
    {TTextId::OtherFiles, "%1 autres fichiers"},
    {TTextId::ListComma, ", "},
    {TTextId::RemovedDeadStaging,
     "Restes d’une conversion antérieure inachevée supprimés\u00a0: %1"},
    {TTextId::RenamedFolder,
     "Dossier «\u00a0%1\u00a0» renommé «\u00a0%2\u00a0» pour Thunderbird\u00a0: %3"},
    {TTextId::ZipNameRead, "Nom «\u00a0%1\u00a0» lu comme %2\u00a0: %3"},
    {TTextId::ZipNameMarkedUtf8, "UTF-8 (indiqué dans l’archive)"},
    {TTextId::ZipNameUnmarkedUtf8, "UTF-8 (non indiqué, UTF-8 valide)"},
    {TTextId::ZipNameCp437, "CP437 (non indiqué, pas de l’UTF-8)"},
    {TTextId::RootTakenDuringRun,
     "«\u00a0%1\u00a0» a été pris dans la cible pendant la conversion\u00a0: les dossiers "
     "convertis sont dans «\u00a0%2\u00a0» à la place."},
    {TTextId::SkippedUnreadableFolder, "Dossier illisible ignoré (%1)\u00a0: %2"},
    {TTextId::SkippedFolder, "Dossier ignoré (%1)\u00a0: %2"},
    {TTextId::NoMaildirMessagesIn, "Aucun message Maildir dans\u00a0: %1"},
    {TTextId::NoAppleMessagesIn, "Aucun message Apple Mail dans\u00a0: %1"},
    {TTextId::NoEmlFilesIn, "Aucun fichier EML dans\u00a0: %1"},
    {TTextId::CreatingMailbox, "Création de la boîte «\u00a0%1\u00a0» à partir de "},
    {TTextId::CreatingMaildir, "%1 message(s) Maildir"},
    {TTextId::CreatingApple, "%1 message(s) Apple Mail"},
    {TTextId::CreatingEml, "%1 fichier(s) EML"},
    {TTextId::CreatingAnd, " et "},
    {TTextId::CreatingIn, " dans «\u00a0%1\u00a0»"},
    {TTextId::CreatingMboxFile, "du fichier mbox «\u00a0%1\u00a0»"},
    {TTextId::CreatingAndMboxFile, " et du fichier mbox «\u00a0%1\u00a0»"},
    {TTextId::CreatedMailbox, "Boîte et MSF créés\u00a0: %1"},
    {TTextId::LongPath, "Chemin de plus de 259 caractères, Thunderbird sous Windows risque de ne "
                        "pas ouvrir ce dossier\u00a0: %1"},
    {TTextId::MalformedCannotRead, "%1 défectueux (illisible)\u00a0: %2"},
    {TTextId::MalformedCannotReadBecause, "%1 défectueux (illisible, %2)\u00a0: %3"},
    {TTextId::MalformedMissingHeaders, "%1 défectueux (en-têtes manquants)\u00a0: %2"},
    {TTextId::NounEml, "Fichier EML"},
    {TTextId::NounMaildir, "Message Maildir"},
    {TTextId::NounApple, "Message Apple Mail"},
    {TTextId::NounMbox, "Message mbox"},
    {TTextId::NounMboxFile, "Fichier mbox"},
    {TTextId::MboxMessageNumber, ", message %1"},
    {TTextId::AttachmentMissing, "Fichier de pièce jointe manquant, partie %1 du message Apple "
                                 "Mail partiel laissée vide\u00a0: %2"},
    {TTextId::EmlxLengthMismatch,
     "La longueur du message Apple Mail ne correspond pas (%1)\u00a0: %2"},
    {TTextId::EmlxNoLengthLine,
     "la première ligne n’indique aucune longueur, lu jusqu’à sa liste de propriétés"},
    {TTextId::EmlxLengthPastEnd, "le fichier se termine avant la longueur indiquée par sa première "
                                 "ligne, lu jusqu’à sa liste de propriétés"},
    {TTextId::EmlxLengthShort, "la longueur indiquée par la première ligne s’arrête dans le "
                               "message, lu jusqu’à sa liste de propriétés"},
    {TTextId::MboxRead, "%1 message(s) lu(s) dans le fichier mbox\u00a0: %2"},
    {TTextId::WithoutFrom, "Converti sans en-tête From"},
    {TTextId::WithoutDate, "Converti sans en-tête Date"},
    {TTextId::WithoutFromOrDate, "Converti sans en-tête From ni Date"},
    {TTextId::DatedByEnvelope, ", daté par la ligne d’enveloppe"},
    {TTextId::DatedByFile, ", daté par le fichier"},
    {TTextId::DatedByConversion, ", daté de l’heure de la conversion"},
    {TTextId::AtPath, "\u00a0: %1"},
    {TTextId::SkippedLinesBeforeHeader, "%1 ligne(s) ignorée(s) avant l’en-tête\u00a0: %2"},
    {TTextId::ClearedDeletedFlag, "Marque de suppression retirée (X-Mozilla-Status)\u00a0: %1"},
};

} // namespace

// Lends out the French table without copying it. Whoever calls it may keep the span, and repeated
// calls give views of the same rows, since there is one Entries array in this file and it is
// constant. That also means calls from several threads need no lock. The texts come back with
// their slots, access-key marks and no-break spaces still in them, so a caller that compares or
// searches the text has to expect U+00A0 where a plain space might be assumed.
std::span<const TCatalogueEntry> FrenchEntries() {
    // The conversion to a span is implicit and cannot fail or allocate: it records where the array
    // starts and how many rows it has. The element type must stay const here, because constexpr
    // makes the rows const and a span of changeable entries could not be built from them. Since
    // the array length is deduced from its initializer, a row left out above still compiles in
    // this file and simply makes the span one shorter.
    return Entries;
}
