// Spanish: the user addressed as "usted"; quotation marks « »; opening ¿ and ¡;
// Thunderbird's own Spanish names ("Carpetas locales"); counts of five digits and more
// grouped with a full stop.

#include "i18n/CatalogueTables.h"

namespace {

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
};

} // namespace

std::span<const TCatalogueEntry> SpanishEntries() {
    return Entries;
}
