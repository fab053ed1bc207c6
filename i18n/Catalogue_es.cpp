// Spanish: the user addressed as "usted"; quotation marks « »; opening ¿ and ¡;
// Thunderbird's own Spanish names ("Carpetas locales"); counts of five digits and more
// grouped with a full stop.

#include "i18n/CatalogueTables.h"

namespace {

// Supplies the Spanish wording for the window, the message boxes and the log lines of a run that
// turns mail files into Thunderbird mailboxes. The texts sit in one constant table, each row
// pairing a TTextId with its sentence or sentence piece, and a single function hands the table out
// as a read-only span. Nothing is looked up or filled in here: rows keep their numbered slots (%1,
// %2, %3) for whoever reads the span. The numbering starts afresh in each row, so a slot has
// meaning only together with its id. The table is constant data, so there is nothing to set up
// before the first call.
constexpr TCatalogueEntry Entries[] = {
    {TTextId::Verbatim, "%1"},
    {TTextId::MainFolderCaption, "Carpeta principal:"},
    {TTextId::MainFolderHint, "Este será el nombre de la carpeta principal de todo el correo "
                              "convertido en Thunderbird. Puede dejarlo como está."},
    {TTextId::SourceDirCaption, "Carpeta de origen:"},
    {TTextId::SourceDirHint, "Carpeta que contiene los archivos EML que se van a convertir."},
    {TTextId::TargetDirCaption, "Carpeta de destino:"},
    {TTextId::TargetDirHint, "Carpeta de destino del correo convertido (lo mejor es dentro de "
                             "«Carpetas locales» de Thunderbird)."},
    {TTextId::BrowseCaption, "Examinar"},
    {TTextId::MarkReadCaption, "Marcar los mensajes convertidos como leídos"},
    {TTextId::MarkReadHint,
     "Todos los mensajes convertidos llegan a Thunderbird como leídos (los mensajes que "
     "sustituyen a los archivos que no se pudieron usar quedan sin leer). Si no, cada mensaje "
     "conserva el estado que le da su archivo, casi siempre sin leer."},
    {TTextId::ReadyStatus, "Listo: elija la carpeta de origen y haga clic en «Convertir»."},
    {TTextId::ConvertCaption, "Convertir"},
    {TTextId::StopCaption, "Detener"},
    {TTextId::HeaderLine,
     "Convierte automáticamente archivos EML en carpetas compatibles con Thunderbird."},
    {TTextId::MenuExit, "Salir"},
    {TTextId::MenuAbout, "Acerca de"},
    {TTextId::CloseCaption, "Cerrar"},
    {TTextId::Copyright, "Copyright \u00a9 2026 Los desarrolladores de Quillmere. Licencia MIT."},
    {TTextId::VersionLine, "Versión del software: %1"},
    {TTextId::HowToSource,
     "1. Indique la carpeta de origen con los archivos EML y las carpetas que desea importar"},
    {TTextId::HowToTarget, "2. Elija una carpeta donde guardar los buzones de Thunderbird "
                           "convertidos (Carpetas locales)"},
    {TTextId::HowToConvert, "3. Haga clic en «Convertir» para iniciar la conversión"},
    {TTextId::PickSourceTitle, "Seleccione la carpeta de origen"},
    {TTextId::PickTargetTitle, "Seleccione una carpeta de destino vacía"},
    {TTextId::ButtonOk, "Aceptar"},
    {TTextId::ButtonYes, "&Sí"},
    {TTextId::ButtonNo, "&No"},
    {TTextId::ProgressStatus, "%1 / %2: %3"},
    {TTextId::UnexpectedError, "Error inesperado"},
    {TTextId::WindowNotCreated, "No se puede crear la ventana."},
    {TTextId::FolderDialogFailed, "No se puede abrir el cuadro de diálogo de carpetas."},
    {TTextId::FolderWithoutPath, "La carpeta elegida no tiene una ruta en el sistema de archivos."},
    {TTextId::NoLocalFoldersOffer,
     "El perfil de Thunderbird «%1» no tiene Carpetas locales, por lo que Thunderbird no "
     "mostraría las carpetas convertidas: «Convertir» ofrece añadirlas."},
    {TTextId::NoLocalFoldersCloseThunderbird,
     "El perfil de Thunderbird «%1» no tiene Carpetas locales, por lo que Thunderbird no "
     "mostraría las carpetas convertidas: cierre Thunderbird y haga clic en «Convertir» para "
     "añadirlas."},
    {TTextId::NoLocalFoldersQuestion,
     "El perfil de Thunderbird «%1» no tiene Carpetas locales, por lo que Thunderbird no "
     "mostraría las carpetas convertidas.\r\n\r\n¿Desea añadir ahora Carpetas locales a este "
     "perfil, como hace Thunderbird al configurar una cuenta de correo? Su archivo prefs.js "
     "se conserva como copia de seguridad."},
    {TTextId::NoLocalFoldersDeclined,
     "El perfil de Thunderbird «%1» no tiene Carpetas locales, por lo que Thunderbird no "
     "mostraría las carpetas convertidas: haga clic en «Convertir» y responda «Sí» para "
     "añadirlas, o elija otro destino."},
    {TTextId::NoLocalFolders, "El perfil de Thunderbird «%1» no tiene Carpetas locales, por lo "
                              "que Thunderbird no mostraría las carpetas convertidas"},
    {TTextId::LocalFoldersAdded, "Carpetas locales añadidas al perfil de Thunderbird: %1"},
    {TTextId::LocalFoldersAddedBackup, "Carpetas locales añadidas al perfil de Thunderbird: %1 "
                                       "(el prefs.js anterior se conserva como %2)"},
    {TTextId::SpecialFolderName, "«%1» es el nombre de una de las carpetas propias de "
                                 "Thunderbird: se usa «%2» en su lugar."},
    {TTextId::MaildirTarget, "En este perfil, Thunderbird guarda un archivo por mensaje "
                             "(maildir): se escribe un archivo por mensaje."},
    {TTextId::RootNameRefused, "El nombre de la carpeta principal no es válido: %1"},
    {TTextId::NameEmpty, "El nombre de la carpeta no puede estar vacío."},
    {TTextId::NameCharacter, "El carácter «%1» no está permitido."},
    {TTextId::NameEndsWithDotOrSpace,
     "El nombre de la carpeta no puede terminar en punto ni en espacio."},
    {TTextId::NameReserved, "Este nombre está reservado por Windows."},
    {TTextId::ThunderbirdRunning,
     "Thunderbird se está ejecutando: reinícielo para ver las carpetas nuevas."},
    {TTextId::Stopped, "Detenido: no se ha escrito nada."},
    {TTextId::RunStart, "Empieza la conversión a buzones de Thunderbird. Raíz=«%1», Total EML=%2"},
    {TTextId::FieldMaildir, ", Maildir=%1"},
    {TTextId::FieldAppleMail, ", Apple Mail=%1"},
    {TTextId::FieldMboxFile, ", mbox=%1 archivo"},
    {TTextId::FieldMboxFiles, ", mbox=%1 archivos"},
    {TTextId::FieldMboxMessages, "/%1 mensajes"},
    {TTextId::FieldEmlxLengthFaults, ", Longitudes de Apple Mail erróneas=%1"},
    {TTextId::FieldMissingParts, ", Partes que faltan=%1"},
    {TTextId::FieldUnreadable, ", Ilegibles=%1"},
    {TTextId::Summary,
     "Resumen: Carpetas=%1, Buzones=%2, EML=%3, Archivos ilegibles=%4, Sin encabezados=%5"},
    {TTextId::RunCompleted, "Conversión a buzones de Thunderbird terminada."},
    {TTextId::RunCompletedButUnreadableOne,
     "Conversión a buzones de Thunderbird terminada, pero no se ha podido leer %1 carpeta: la "
     "conversión está incompleta."},
    {TTextId::RunCompletedButUnreadableMany,
     "Conversión a buzones de Thunderbird terminada, pero no se han podido leer %1 carpetas: la "
     "conversión está incompleta."},
    {TTextId::NothingFound, "No se han encontrado archivos EML en el origen (incluidas las "
                            "subcarpetas). No hay nada que hacer."},
    {TTextId::NothingFoundButUnreadableOne,
     "No se han encontrado archivos EML en el origen (incluidas las subcarpetas), pero no se ha "
     "podido leer %1 carpeta: la conversión está incompleta."},
    {TTextId::NothingFoundButUnreadableMany,
     "No se han encontrado archivos EML en el origen (incluidas las subcarpetas), pero no se han "
     "podido leer %1 carpetas: la conversión está incompleta."},
    {TTextId::NotConverted, "No convertidos: "},
    {TTextId::KindCount, "%1 %2"},
    {TTextId::OtherFile, "%1 archivo más"},
    {TTextId::OtherFiles, "%1 archivos más"},
    {TTextId::ListComma, ", "},
    {TTextId::RemovedDeadStaging,
     "Se ha eliminado lo que dejó una conversión anterior sin terminar: %1"},
    {TTextId::RenamedFolder, "Carpeta «%1» renombrada a «%2» para Thunderbird: %3"},
    {TTextId::ZipNameRead, "Nombre «%1» leído como %2: %3"},
    {TTextId::ZipNameMarkedUtf8, "UTF-8 (indicado en el archivo comprimido)"},
    {TTextId::ZipNameUnmarkedUtf8, "UTF-8 (sin indicar, UTF-8 válido)"},
    {TTextId::ZipNameCp437, "CP437 (sin indicar, no es UTF-8)"},
    {TTextId::RootTakenDuringRun,
     "«%1» se ocupó en el destino durante la conversión: las carpetas convertidas están en «%2»."},
    {TTextId::SkippedUnreadableFolder, "Carpeta omitida porque no se pudo leer (%1): %2"},
    {TTextId::SkippedFolder, "Carpeta omitida (%1): %2"},
    {TTextId::NoMaildirMessagesIn, "No hay mensajes Maildir en: %1"},
    {TTextId::NoAppleMessagesIn, "No hay mensajes de Apple Mail en: %1"},
    {TTextId::NoEmlFilesIn, "No hay archivos EML en: %1"},
    {TTextId::CreatingMailbox, "Creando el buzón «%1» a partir de "},
    {TTextId::CreatingMaildir, "%1 mensaje(s) Maildir"},
    {TTextId::CreatingApple, "%1 mensaje(s) de Apple Mail"},
    {TTextId::CreatingEml, "%1 archivo(s) EML"},
    {TTextId::CreatingAnd, " y "},
    {TTextId::CreatingIn, " en «%1»"},
    {TTextId::CreatingMboxFile, "el archivo mbox «%1»"},
    {TTextId::CreatingAndMboxFile, " y el archivo mbox «%1»"},
    {TTextId::CreatedMailbox, "Buzón y MSF creados: %1"},
    {TTextId::LongPath,
     "Ruta de más de 259 caracteres, puede que Thunderbird en Windows no abra esta carpeta: %1"},
    {TTextId::MalformedCannotRead, "%1 defectuoso (ilegible): %2"},
    {TTextId::MalformedCannotReadBecause, "%1 defectuoso (ilegible, %2): %3"},
    {TTextId::MalformedMissingHeaders, "%1 defectuoso (faltan encabezados): %2"},
    {TTextId::NounEml, "Archivo EML"},
    {TTextId::NounMaildir, "Mensaje Maildir"},
    {TTextId::NounApple, "Mensaje de Apple Mail"},
    {TTextId::NounMbox, "Mensaje mbox"},
    {TTextId::NounMboxFile, "Archivo mbox"},
    {TTextId::MboxMessageNumber, ", mensaje %1"},
    {TTextId::AttachmentMissing,
     "Falta el archivo adjunto, la parte %1 del mensaje parcial de Apple Mail queda vacía: %2"},
    {TTextId::EmlxLengthMismatch, "La longitud del mensaje de Apple Mail no cuadra (%1): %2"},
    {TTextId::EmlxNoLengthLine,
     "la primera línea no indica longitud; leído hasta su lista de propiedades"},
    {TTextId::EmlxLengthPastEnd, "el archivo termina antes de la longitud que indica su primera "
                                 "línea; leído hasta su lista de propiedades"},
    {TTextId::EmlxLengthShort, "la longitud que indica la primera línea termina dentro del "
                               "mensaje; leído hasta su lista de propiedades"},
    {TTextId::MboxRead, "%1 mensaje(s) leído(s) del archivo mbox: %2"},
    {TTextId::WithoutFrom, "Convertido sin línea From:"},
    {TTextId::WithoutDate, "Convertido sin línea Date:"},
    {TTextId::WithoutFromOrDate, "Convertido sin línea From: ni Date:"},
    {TTextId::DatedByEnvelope, ", fechado por la línea de sobre"},
    {TTextId::DatedByFile, ", fechado por el archivo"},
    {TTextId::DatedByConversion, ", fechado a la hora de la conversión"},
    {TTextId::AtPath, ": %1"},
    {TTextId::SkippedLinesBeforeHeader, "%1 línea(s) omitida(s) antes del encabezado: %2"},
    {TTextId::ClearedDeletedFlag, "Marca de eliminado quitada (X-Mozilla-Status): %1"},
};

} // namespace

// Gives other translation units their way to the Spanish rows: Entries lies in an unnamed
// namespace and so has internal linkage, which also lets the French and Japanese files use the
// same name without a clash at link time. The caller gets a view and not a copy, so the call costs
// the same however long the table grows, and the const element type keeps callers from changing a
// text through it. Rows come in the order written above, and the function does no sorting and no
// check for an id that is absent or listed twice.
std::span<const TCatalogueEntry> SpanishEntries() {
    // The array converts to a span that takes its length from the array type, so a row added above
    // is counted without a number to update here. The view stays valid until the program ends
    // because Entries is a namespace-scope constant with static storage; moved into the function
    // as an ordinary local array, it would be gone by the time the caller read the span.
    return Entries;
}
