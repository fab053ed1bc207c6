// Japanese: polite forms (です・ます); access keys as a Latin letter in parentheses after the
// caption ("変換(&C)", shown "変換(C)"); buttons named in brackets ("[変換]"); full-width
// punctuation in sentences, a half-width space between Japanese and Latin words;
// Thunderbird's own Japanese names ("ローカルフォルダー"); counts grouped with a comma.

#include "i18n/CatalogueTables.h"

namespace {

// Provides the Japanese wording as a constant table of ids and texts, reached from outside through
// one function that returns a read-only span. The ids match those of the Spanish and French tables
// row for row, but the sentences are built differently, so slots may appear in another order and
// singular and plural rows may read the same. Log lines are again put together from pieces, here
// joined by the full-width comma or by parentheses in place of a comma and a space. Slots are left
// unfilled, and access keys stay marked with & in the captions.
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
    {TTextId::RunStart,
     "Thunderbird メールボックスへの変換を開始します。ルート=「%1」、EML 合計=%2"},
    {TTextId::FieldMaildir, "、Maildir=%1"},
    {TTextId::FieldAppleMail, "、Apple Mail=%1"},
    {TTextId::FieldMboxFile, "、mbox=%1 ファイル"},
    {TTextId::FieldMboxFiles, "、mbox=%1 ファイル"},
    {TTextId::FieldMboxMessages, "/%1 メッセージ"},
    {TTextId::FieldEmlxLengthFaults, "、Apple Mail の長さの不一致=%1"},
    {TTextId::FieldMissingParts, "、欠けているパーツ=%1"},
    {TTextId::FieldUnreadable, "、読み取れないフォルダー=%1"},
    {TTextId::Summary,
     "概要: フォルダー=%1、メールボックス=%2、EML=%3、読み取れないファイル=%4、ヘッダーの欠落=%5"},
    {TTextId::RunCompleted, "Thunderbird メールボックスへの変換が完了しました。"},
    {TTextId::RunCompletedButUnreadableOne,
     "Thunderbird メールボックスへの変換が完了しましたが、%1 "
     "個のフォルダーを読み取れませんでした。変換は不完全です。"},
    {TTextId::RunCompletedButUnreadableMany,
     "Thunderbird メールボックスへの変換が完了しましたが、%1 "
     "個のフォルダーを読み取れませんでした。変換は不完全です。"},
    {TTextId::NothingFound,
     "変換元に EML ファイルが見つかりません（サブフォルダーを含む）。処理するものはありません。"},
    {TTextId::NothingFoundButUnreadableOne,
     "変換元に EML ファイルが見つかりません（サブフォルダーを含む）。また、%1 "
     "個のフォルダーを読み取れませんでした。変換は不完全です。"},
    {TTextId::NothingFoundButUnreadableMany,
     "変換元に EML ファイルが見つかりません（サブフォルダーを含む）。また、%1 "
     "個のフォルダーを読み取れませんでした。変換は不完全です。"},
    {TTextId::NotConverted, "変換されなかったファイル: "},
    {TTextId::KindCount, "%2 %1 件"},
    {TTextId::OtherFile, "その他 %1 件"},
    {TTextId::OtherFiles, "その他 %1 件"},
    {TTextId::ListComma, "、"},
    {TTextId::RemovedDeadStaging, "以前に中断された変換の残りを削除しました: %1"},
    {TTextId::RenamedFolder, "Thunderbird 用にフォルダー「%1」の名前を「%2」に変更しました: %3"},
    {TTextId::ZipNameRead, "名前「%1」を %2 として読み取りました: %3"},
    {TTextId::ZipNameMarkedUtf8, "UTF-8（アーカイブに指定あり）"},
    {TTextId::ZipNameUnmarkedUtf8, "UTF-8（指定なし、有効な UTF-8）"},
    {TTextId::ZipNameCp437, "CP437（指定なし、UTF-8 ではない）"},
    {TTextId::RootTakenDuringRun,
     "変換中に変換先で「%1」が使われました。変換したフォルダーは代わりに「%2」にあります。"},
    {TTextId::SkippedUnreadableFolder, "読み取れないフォルダーをスキップしました（%1）: %2"},
    {TTextId::SkippedFolder, "フォルダーをスキップしました（%1）: %2"},
    {TTextId::NoMaildirMessagesIn, "Maildir メッセージがありません: %1"},
    {TTextId::NoAppleMessagesIn, "Apple Mail メッセージがありません: %1"},
    {TTextId::NoEmlFilesIn, "EML ファイルがありません: %1"},
    {TTextId::CreatingMailbox, "メールボックス「%1」を作成しています。元: "},
    {TTextId::CreatingMaildir, "Maildir メッセージ %1 件"},
    {TTextId::CreatingApple, "Apple Mail メッセージ %1 件"},
    {TTextId::CreatingEml, "EML ファイル %1 件"},
    {TTextId::CreatingAnd, "、"},
    {TTextId::CreatingIn, "（「%1」内）"},
    {TTextId::CreatingMboxFile, "mbox ファイル「%1」"},
    {TTextId::CreatingAndMboxFile, "、mbox ファイル「%1」"},
    {TTextId::CreatedMailbox, "メールボックスと MSF を作成しました: %1"},
    {TTextId::LongPath, "パスが 259 文字を超えています。Windows の Thunderbird "
                        "ではこのフォルダーを開けない場合があります: %1"},
    {TTextId::MalformedCannotRead, "不正な %1（読み取れません）: %2"},
    {TTextId::MalformedCannotReadBecause, "不正な %1（読み取れません、%2）: %3"},
    {TTextId::MalformedMissingHeaders, "不正な %1（必須ヘッダーがありません）: %2"},
    {TTextId::NounEml, "EML"},
    {TTextId::NounMaildir, "Maildir メッセージ"},
    {TTextId::NounApple, "Apple Mail メッセージ"},
    {TTextId::NounMbox, "mbox メッセージ"},
    {TTextId::NounMboxFile, "mbox ファイル"},
    {TTextId::MboxMessageNumber, "、メッセージ %1"},
    {TTextId::AttachmentMissing,
     "添付ファイルがありません。部分的な Apple Mail メッセージのパーツ %1 は空のままです: %2"},
    {TTextId::EmlxLengthMismatch, "Apple Mail メッセージの長さが一致しません（%1）: %2"},
    {TTextId::EmlxNoLengthLine,
     "最初の行に長さがありません。プロパティ リストの手前まで読み取りました"},
    {TTextId::EmlxLengthPastEnd, "最初の行が示す長さより前にファイルが終わっています。プロパティ "
                                 "リストの手前まで読み取りました"},
    {TTextId::EmlxLengthShort, "最初の行が示す長さがメッセージの途中で終わっています。プロパティ "
                               "リストの手前まで読み取りました"},
    {TTextId::MboxRead, "mbox ファイルから %1 件のメッセージを読み取りました: %2"},
    {TTextId::WithoutFrom, "From: 行なしで変換しました"},
    {TTextId::WithoutDate, "Date: 行なしで変換しました"},
    {TTextId::WithoutFromOrDate, "From: 行と Date: 行なしで変換しました"},
    {TTextId::DatedByEnvelope, "（日付はエンベロープ行から）"},
    {TTextId::DatedByFile, "（日付はファイルから）"},
    {TTextId::DatedByConversion, "（日付は変換時刻）"},
    {TTextId::AtPath, ": %1"},
    {TTextId::SkippedLinesBeforeHeader, "ヘッダーの前の %1 行をスキップしました: %2"},
    {TTextId::ClearedDeletedFlag, "削除済みフラグを解除しました（X-Mozilla-Status）: %1"},
};

} // namespace

// Makes the Japanese rows available outside this file while the array itself stays private to it.
// The span covers the whole table in written order, and its entries can be read but not changed. A
// reader must pick a row by its id and fill the slots by number, not by their place in the text,
// or KindCount would come out with name and count exchanged.
std::span<const TCatalogueEntry> JapaneseEntries() {
    // Returns a pointer-and-length view, which is sound only because the array outlives the call:
    // it has static storage, as do the string literals its rows are built from. The length follows
    // the initializer, so rows can be added or removed above without touching this line.
    return Entries;
}
