// Japanese: polite forms (です・ます); access keys as a Latin letter in parentheses after the
// caption ("変換(&C)", shown "変換(C)"); buttons named in brackets ("[変換]"); full-width
// punctuation in sentences, a half-width space between Japanese and Latin words;
// Thunderbird's own Japanese names ("ローカルフォルダー"); counts grouped with a comma.

#include "i18n/CatalogueTables.h"

namespace {

constexpr TCatalogueEntry Entries[] = {
    {TTextId::Verbatim, "%1"},
    {TTextId::MainFolderCaption, "メイン フォルダー:"},
    {TTextId::MainFolderHint, "変換したすべてのメールを入れる、Thunderbird "
                              "のメイン フォルダーの名前です。変更しなくてもかまいません。"},
    {TTextId::SourceDirCaption, "変換元フォルダー:"},
    {TTextId::SourceDirHint, "変換する EML ファイルが入っているフォルダーです。"},
    {TTextId::TargetDirCaption, "変換先フォルダー:"},
    {TTextId::TargetDirHint, "変換したメールの保存先フォルダーです（Thunderbird "
                             "の「ローカルフォルダー」の中がおすすめです）。"},
    {TTextId::BrowseCaption, "参照(&B)"},
    {TTextId::MarkReadCaption, "変換したメッセージを既読にする(&M)"},
    {TTextId::MarkReadHint,
     "変換したメッセージはすべて Thunderbird "
     "で既読になります（使用できなかったファイルの代わりのメッセージは未読のままです）。オフの"
     "場合、各メッセージはファイルが示す状態のままで、多くは未読です。"},
    {TTextId::ReadyStatus,
     "準備ができました。変換元フォルダーを選んで [変換] をクリックしてください。"},
    {TTextId::ConvertCaption, "変換(&C)"},
    {TTextId::StopCaption, "停止(&S)"},
    {TTextId::HeaderLine, "EML ファイルを Thunderbird 対応のフォルダーに自動で変換します。"},
    {TTextId::MenuExit, "終了(&X)"},
    {TTextId::MenuAbout, "バージョン情報(&A)"},
    {TTextId::CloseCaption, "閉じる(&C)"},
    {TTextId::Copyright, "Copyright \u00a9 2026 Quillmere の開発者。MIT ライセンス。"},
    {TTextId::VersionLine, "ソフトウェア バージョン: %1"},
    {TTextId::HowToSource,
     "1. インポートする EML ファイルとフォルダーが入った変換元フォルダーを指定します"},
    {TTextId::HowToTarget, "2. 変換した Thunderbird "
                           "のメールボックスの保存先フォルダー（ローカルフォルダー）を選びます"},
    {TTextId::HowToConvert, "3. [変換] をクリックして変換を始めます"},
    {TTextId::PickSourceTitle, "変換元フォルダーの選択"},
    {TTextId::PickTargetTitle, "空の変換先フォルダーの選択"},
    {TTextId::ButtonOk, "OK"},
    {TTextId::ButtonYes, "はい(&Y)"},
    {TTextId::ButtonNo, "いいえ(&N)"},
    {TTextId::ProgressStatus, "%1 / %2: %3"},
    {TTextId::UnexpectedError, "予期しないエラーが発生しました"},
    {TTextId::WindowNotCreated, "ウィンドウを作成できません。"},
    {TTextId::FolderDialogFailed, "フォルダーの選択ダイアログを開けません。"},
    {TTextId::FolderWithoutPath, "選んだフォルダーには、ファイル システム上のパスがありません。"},
    {TTextId::NoLocalFoldersOffer,
     "Thunderbird のプロファイル「%1」にはローカルフォルダーがないため、変換したフォルダーは "
     "Thunderbird に表示されません。[変換] でローカルフォルダーを追加できます。"},
    {TTextId::NoLocalFoldersCloseThunderbird,
     "Thunderbird のプロファイル「%1」にはローカルフォルダーがないため、変換したフォルダーは "
     "Thunderbird に表示されません。追加するには、Thunderbird を閉じてから [変換] "
     "をクリックしてください。"},
    {TTextId::NoLocalFoldersQuestion,
     "Thunderbird のプロファイル「%1」にはローカルフォルダーがないため、変換したフォルダーは "
     "Thunderbird に表示されません。\r\n\r\nThunderbird がメール "
     "アカウントの設定時に行うように、このプロファイルにローカルフォルダーを今すぐ追加しますか？"
     "prefs.js はバックアップ コピーとして保存されます。"},
    {TTextId::NoLocalFoldersDeclined,
     "Thunderbird のプロファイル「%1」にはローカルフォルダーがないため、変換したフォルダーは "
     "Thunderbird に表示されません。追加するには [変換] をクリックして [はい] "
     "を選ぶか、別の変換先を選んでください。"},
    {TTextId::NoLocalFolders, "Thunderbird "
                              "のプロファイル「%1」にはローカルフォルダーがないため、変換したフォ"
                              "ルダーは Thunderbird に表示されません"},
    {TTextId::LocalFoldersAdded,
     "Thunderbird のプロファイルにローカルフォルダーを追加しました: %1"},
    {TTextId::LocalFoldersAddedBackup, "Thunderbird "
                                       "のプロファイルにローカルフォルダーを追加しました: %1"
                                       "（以前の prefs.js は %2 として保存されています）"},
    {TTextId::SpecialFolderName,
     "「%1」は Thunderbird 自身のフォルダーの名前です。代わりに「%2」に変換します。"},
    {TTextId::MaildirTarget, "このプロファイルでは、Thunderbird はメッセージごとに 1 "
                             "つのファイルを保存します（maildir）。メッセージごとに 1 "
                             "つのファイルを書き込みます。"},
    {TTextId::RootNameRefused, "メイン フォルダーの名前が無効です: %1"},
    {TTextId::NameEmpty, "フォルダー名を空にすることはできません。"},
    {TTextId::NameCharacter, "文字「%1」は使用できません。"},
    {TTextId::NameEndsWithDotOrSpace,
     "フォルダー名の末尾にピリオドやスペースを使うことはできません。"},
    {TTextId::NameReserved, "この名前は Windows で予約されています。"},
    {TTextId::ThunderbirdRunning, "Thunderbird "
                                  "が実行中です。新しいフォルダーを表示するには、Thunderbird "
                                  "を再起動してください。"},
    {TTextId::Stopped, "停止しました。何も書き込まれていません。"},
};

} // namespace

std::span<const TCatalogueEntry> JapaneseEntries() {
    return Entries;
}
