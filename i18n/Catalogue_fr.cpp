// French: a no-break space (U+00A0) before ":" and inside « », a narrow no-break space
// (U+202F) before ";", "?" and "!"; the apostrophe ’; Thunderbird's own French names
// ("Dossiers locaux"); counts grouped with a narrow no-break space.

#include "i18n/CatalogueTables.h"

namespace {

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
};

} // namespace

std::span<const TCatalogueEntry> FrenchEntries() {
    return Entries;
}
