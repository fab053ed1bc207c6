; The installer's own texts in the languages the window speaks. NSIS takes the user's UI
; language when the installer holds it, English otherwise; the pages themselves come from
; the Modern UI's language files. Included after the MUI_LANGUAGE lines (it uses their
; LANG_ identifiers); saved as UTF-8 with a byte-order mark, which makensis reads as such.

LangString LicenseBottom ${LANG_ENGLISH} "Quillmere is free software under the MIT License above."
LangString LicenseBottom ${LANG_GERMAN} "Quillmere ist freie Software unter der oben stehenden MIT-Lizenz."
LangString LicenseBottom ${LANG_FRENCH} "Quillmere est un logiciel libre distribué sous la licence MIT ci-dessus."
LangString LicenseBottom ${LANG_SPANISH} "Quillmere es software libre bajo la licencia MIT que aparece arriba."
LangString LicenseBottom ${LANG_JAPANESE} "Quillmere は、上記の MIT ライセンスによるフリー ソフトウェアです。"

LangString StartProgram ${LANG_ENGLISH} "Start Quillmere"
LangString StartProgram ${LANG_GERMAN} "Quillmere starten"
LangString StartProgram ${LANG_FRENCH} "Lancer Quillmere"
LangString StartProgram ${LANG_SPANISH} "Iniciar Quillmere"
LangString StartProgram ${LANG_JAPANESE} "Quillmere を起動する"

; The Start-menu entry's description (its tooltip), written when the shortcut is made.
LangString WindowShortcut ${LANG_ENGLISH} "Convert saved e-mails into Thunderbird mail folders"
LangString WindowShortcut ${LANG_GERMAN} "Gespeicherte E-Mails in Thunderbird-Mailordner umwandeln"
LangString WindowShortcut ${LANG_FRENCH} "Convertir des e-mails enregistrés en dossiers de courrier Thunderbird"
LangString WindowShortcut ${LANG_SPANISH} "Convertir correos electrónicos guardados en carpetas de correo de Thunderbird"
LangString WindowShortcut ${LANG_JAPANESE} "保存した電子メールを Thunderbird のメール フォルダーに変換します"

LangString ConsoleShortcut ${LANG_ENGLISH} "Quillmere command-line converter"
LangString ConsoleShortcut ${LANG_GERMAN} "Quillmere-Konverter für die Befehlszeile"
LangString ConsoleShortcut ${LANG_FRENCH} "Convertisseur Quillmere en ligne de commande"
LangString ConsoleShortcut ${LANG_SPANISH} "Convertidor de Quillmere para la línea de comandos"
LangString ConsoleShortcut ${LANG_JAPANESE} "Quillmere コマンドライン コンバーター"
