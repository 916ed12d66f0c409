#include "wording/schedule.h"

#include "wording/files.h"

#include "schedule/datafile.h"
#include "schedule/datafolder.h"
#include "schedule/icalendar.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace wording {

namespace {

// Uses the Japanese locale so large counts get digit grouping, e.g. 12345 becomes "12,345",
// matching how the limits are shown beside them.
QString japaneseNumber(qint64 n) { return QLocale(QLocale::Japanese, QLocale::Japan).toString(n); }

// Integer division by 1024 * 1024, so any remainder is dropped: 1.5 MiB shows as "1". This suits
// the limits, which are shown with this helper.
QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

// Shared frame for edits refused before saving; what is the phrase that follows "編集した内容" and must
// end so that "ため" reads on from it.
QString notSaved(const schedule::Error &e, const QString &what)
{
    return QStringLiteral("編集した内容%1ため、データファイル %2 に保存していません。").arg(what, native(e.path));
}

// Shared frame for a leftover clean-up record that could not be handled; why goes inside the
// brackets without a closing full stop, and the sentence always adds that no file was changed.
QString unresolved(const schedule::Error &e, const QString &why)
{
    return QStringLiteral("前回の整理の記録 %1 を処理できません（%2）。ファイルは変更していません。")
        .arg(native(e.path), why);
}

// Empty when the error carries no underlying files error, so the Files case then says nothing.
QString cause(const schedule::Error &e) { return e.cause ? say(*e.cause) : QString(); }

// report is taken by value and returned with a blank line and the warning appended; an empty
// warning leaves it as it was, with no trailing blank line.
QStringList withWarning(QStringList report, const QString &warning)
{
    if (!warning.isEmpty())
        report << QString() << warning;
    return report;
}

// Zero-padded year, month and day joined by slashes, the same form in the CLI finding and in the
// window note.
QString shownDate(QDate date) { return date.toString(QStringLiteral("yyyy/MM/dd")); }

} // namespace

// One case per Failure value; each returns at once, so no case falls through to the next.
QString say(const schedule::Error &e)
{
    using schedule::Failure;
    const QString file = native(e.path);
    switch (e.what) {
    case Failure::Files:
        // The whole text comes from the wrapped files error; this sentence adds nothing of its
        // own.
        return cause(e);
    case Failure::FileMissing:
        return QStringLiteral("ファイル %1 がありません。").arg(file);
    case Failure::TooLarge: {
        // Rounded up, so that a file over the limit never reads as 64.0 MB.
        constexpr double Megabyte = 1024 * 1024;
        // Keeps one decimal and rounds up. For example, 67,108,865 bytes is 64.0000095 MB, times
        // 10 is 640.0000095, ceil gives 641, and the result is 64.1.
        const double size = std::ceil(double(e.count) * 10 / Megabyte) / 10;
        return QStringLiteral(
                   "データファイル %1 は %2 MB あり、扱える大きさ（%3 MB）を超えています。ファイルは変更していません。")
            .arg(file, QLocale(QLocale::Japanese, QLocale::Japan).toString(size, 'f', 1),
                 megabytes(schedule::MaxDataFileBytes));
    }
    case Failure::TooManyLines:
        return QStringLiteral(
                   "データファイル %1 は %2 行あり、扱える行数（%3 行）を超えています。ファイルは変更していません。")
            .arg(file, japaneseNumber(e.count), japaneseNumber(schedule::MaxDataFileLines));
    case Failure::LineTooLong:
        return QStringLiteral("データファイル %1 の %2 行目は %3 文字あり、1 行に扱える長さ（%4 文字）を超えています。"
                              "ファイルは変更していません。")
            .arg(file, japaneseNumber(e.line), japaneseNumber(e.count), japaneseNumber(schedule::MaxLineCharacters));
    case Failure::EditTooManyLines:
        return notSaved(e,
                        QStringLiteral("は %1 行あり、扱える行数（%2 行）を超える")
                            .arg(japaneseNumber(e.count), japaneseNumber(schedule::MaxDataFileLines)));
    case Failure::EditLineTooLong:
        return notSaved(
            e,
            QStringLiteral("の %1 行目は %2 文字あり、1 行に扱える長さ（%3 文字）を超える")
                .arg(japaneseNumber(e.line), japaneseNumber(e.count), japaneseNumber(schedule::MaxLineCharacters)));
    case Failure::EditTooLarge:
        return notSaved(e,
                        QStringLiteral("は扱える大きさ（%1 MB）を超える").arg(megabytes(schedule::MaxDataFileBytes)));
    case Failure::EditKeptChanging:
        return QStringLiteral("データファイル %1 がほかのプログラムに続けて変更されているため、保存していません。"
                              "しばらくしてからもう一度保存してください。")
            .arg(file);
    case Failure::NamedNotFolder:
        return QStringLiteral("起動時に指定された %1 はフォルダではありません。").arg(file);
    case Failure::NamedFolderMissing:
        return QStringLiteral("起動時に指定されたデータフォルダ %1 がありません。").arg(file);
    case Failure::FolderIsFile:
        return QStringLiteral("データフォルダ %1 を作成できません。同じ名前のファイルがあります。").arg(file);
    case Failure::CannotMakeFolder:
        return QStringLiteral("データフォルダ %1 を作成できません。").arg(file);
    case Failure::LineEmpty:
        return QStringLiteral("データファイル %1 に加える行が空です。").arg(file);
    case Failure::LineHasBreak:
        return QStringLiteral("データファイル %1 に加える行に改行があります。1 行ずつ加えてください。").arg(file);
    case Failure::LineHasControl:
        // e.count holds the character's code, written as at least four uppercase hex digits: 9
        // gives "0009" and 0x1B gives "001B".
        return QStringLiteral("データファイル %1 に加える行に制御文字（U+%2）があります。")
            .arg(file, QStringLiteral("%1").arg(e.count, 4, 16, QChar(u'0')).toUpper());
    case Failure::AddedLineTooLong:
        return QStringLiteral("データファイル %1 に加える行は %2 文字あり、1 行に扱える長さ（%3 文字）を超えています。")
            .arg(file, japaneseNumber(e.count), japaneseNumber(schedule::MaxLineCharacters));
    case Failure::AddWouldHaveTooMany:
        return QStringLiteral("データファイル %1 は行を加えると %2 行になり、扱える行数（%3 行）を超えます。")
            .arg(file, japaneseNumber(e.count), japaneseNumber(schedule::MaxDataFileLines));
    case Failure::AddWouldBeTooLarge:
        return QStringLiteral("データファイル %1 は行を加えると扱える大きさ（%2 MB）を超えます。")
            .arg(file, megabytes(schedule::MaxDataFileBytes));
    case Failure::EventFileChanged:
        return QStringLiteral(
                   "予定のファイル %1 "
                   "がほかのプログラムに変更されたところのため、書き直していません。次の実行で書き直します。")
            .arg(native(e.path));
    case Failure::ChangedMeanwhile:
        return QStringLiteral("データファイル %1 がほかのプログラムに変更されたところです。").arg(file);
    case Failure::Unencodable:
        return QStringLiteral("データファイル %1 は%2で書かれていて、「%3」はそこに書けない文字です。")
            .arg(file, wording::encodingName(e.encoding), e.text);
    case Failure::WouldChangeEncoding:
        return QStringLiteral("データファイル %1 "
                              "に行を加えると、ファイル全体が%2として読まれ、ほかの行の文字が変わってしまいます。")
            .arg(file, wording::encodingName(e.encoding));
    case Failure::NotAdded:
        return QStringLiteral("行は加えていません。");
    case Failure::CopyNotMerged:
        // A positive line names the line of the copy that could not be added; otherwise only the
        // copy is named.
        if (e.line > 0)
            return QStringLiteral("%1 の %2 行目を加えられないため、%1 の行はどれも加えていません。")
                .arg(file, japaneseNumber(e.line));
        return QStringLiteral("%1 の行はどれも加えていません。").arg(file);
    case Failure::RecordUnopenable:
        // Uses the short reason phrase, since the sentence already names the record;
        // RecordNotUndone below uses the cause's full sentences instead.
        return unresolved(e, e.cause ? reason(*e.cause) : QString());
    case Failure::RecordNotUndone:
        return unresolved(e, cause(e));
    case Failure::RecordOfUser:
        // The user name in e.text appears twice: as the owner, and as who may delete the file.
        return unresolved(e, QStringLiteral("利用者 %1 のファイルです。%1 か管理者が削除してください").arg(e.text));
    case Failure::RecordTooBig:
        return unresolved(e, QStringLiteral("%1 バイトを超えていて、整理の記録ではありません").arg(e.count));
    case Failure::RecordNamesOtherArchive:
        return unresolved(
            e, QStringLiteral("移動先に %1 ではなく「%2」を挙げています").arg(schedule::ArchiveFileName, e.text));
    case Failure::RecordFilesUnreadable:
        return unresolved(e, QStringLiteral("ファイルを読めません"));
    case Failure::RecordNotARecord:
        return unresolved(e,
                          QStringLiteral("整理の記録の形をしていません。Kolven が書いたものではないため、"
                                         "削除も実行もしていません。確かめて、別の場所に移すか削除してください"));
    case Failure::RecordArchiveChanged:
        return unresolved(
            e,
            QStringLiteral("%1 の末尾が、記録にある移動した行と違います。あとから加えられた行を消さないよう、"
                           "%1 はそのままにしています。%1 を確かめてから記録を削除してください")
                .arg(schedule::ArchiveFileName));
    case Failure::CleanWouldBeTooLarge:
        return QStringLiteral("整理するとデータファイル %1 が扱える大きさ（%2 "
                              "MB）を超えるため、整理をやめました。何も移動していません。")
            .arg(file, megabytes(schedule::MaxDataFileBytes));
    case Failure::CleanChangedMidway:
        return QStringLiteral("データファイル %1 が整理の途中でほかのプログラムに変更されたため、整理をやめました。")
            .arg(file);
    case Failure::NothingMoved:
        return QStringLiteral("何も移動していません。");
    case Failure::DataFileUnchanged:
        return QStringLiteral("データファイルは変更していません。");
    case Failure::MovedLinesStay:
        // Chained arg calls: the first fills %1 with the count, then the second fills %2 with the
        // other path.
        return QStringLiteral("データファイルにない %1 行は %2 に移動してあります。")
            .arg(e.count)
            .arg(native(e.otherPath));
    case Failure::MovedLinesGoNextTime:
        return QStringLiteral("移動しかけた %1 行は、次に Kolven がこのフォルダに書き込むときに %2 から取り除きます。")
            .arg(e.count)
            .arg(native(e.otherPath));
    case Failure::ExportTooMany:
        return QStringLiteral(
                   "データファイル %1 の予定を %2 から %3 まで書き出すと、規則で表せない予定の日付が %4 個になり、"
                   "一度に書き出せる数（%5 個）を超えます。--from と --to の間を狭めてください。")
            .arg(file, e.from.toString(Qt::ISODate), e.to.toString(Qt::ISODate), japaneseNumber(e.count),
                 japaneseNumber(schedule::MaxListedDates));
    case Failure::ExportTooLarge:
        return QStringLiteral("データファイル %1 の予定を %2 から %3 まで書き出すと %4 バイトになり、"
                              "一度に書き出せる大きさ（%5 バイト）を超えます。--from と --to の間を狭めてください。")
            .arg(file, e.from.toString(Qt::ISODate), e.to.toString(Qt::ISODate), japaneseNumber(e.count),
                 japaneseNumber(schedule::MaxExportBytes));
    }
    // Reached only when e.what matches none of the cases, giving an empty string.
    return {};
}

// Joins the sentences with no separator; each sentence ends in its own full stop, so they read on
// one after another.
QString say(const schedule::Errors &errors)
{
    QString told;
    for (const schedule::Error &error : errors)
        told += say(error);
    return told;
}

QStringList cleanReport(const schedule::CleanResult &result)
{
    QStringList report;
    switch (result.outcome) {
    // Four lines: the heading, a blank line, the label and the archive's absolute path, so the
    // user sees where the lines went even if the archive path was relative.
    case schedule::CleanResult::Outcome::Moved:
        report = withWarning({QStringLiteral("古いデータを移動しました"), QString(), QStringLiteral("移動先："),
                              native(QFileInfo(result.archivePath).absoluteFilePath())},
                             say(result.warnings));
        break;
    case schedule::CleanResult::Outcome::NothingToClean:
        report = withWarning({QStringLiteral("整理できるデータはありませんでした")}, say(result.warnings));
        break;
    case schedule::CleanResult::Outcome::Failed:
        // A failed clean-up shows only the error; warnings are not added in this case.
        report = {say(result.error)};
        break;
    }
    // Any notice is appended after all three outcomes, behind a blank line, so it comes after the
    // warnings.
    return withWarning(report, result.notice ? say(*result.notice) : QString());
}

QString conflictCopyFinding(const schedule::ConflictCopy &copy)
{
    return QStringLiteral("%1: %2 の日付で同期ツールが残した %3 の競合コピーです。"
                          "%3 にない行を kolven-cli merge で加えるか手で移してから、このコピーを削除してください。")
        .arg(copy.name, shownDate(copy.date), schedule::DataFileName);
}

// Each copy shows as its name with its date in full-width brackets, joined by the Japanese list
// comma into the one sentence.
QString conflictCopiesNote(const std::vector<schedule::ConflictCopy> &copies)
{
    if (copies.empty())
        return {};
    QStringList named;
    for (const schedule::ConflictCopy &copy : copies)
        named.append(QStringLiteral("%1（%2）").arg(copy.name, shownDate(copy.date)));
    return QStringLiteral("同期ツールが残した %1 の競合コピーがあります: %2。"
                          "必要な行を kolven-cli merge で加えるか手で %1 に移してから、コピーを削除してください。")
        .arg(schedule::DataFileName, named.join(QStringLiteral("、")));
}

QString headerConflictQuestion(const QString &datFile, const schedule::HeaderConflict &conflict)
{
    return QStringLiteral(
               "データファイル %1 の 1 行目が、編集中にほかのプログラムによって「%3」に変更されました。"
               "編集した 1 行目は「%2」です。ほかの行は、ほかのプログラムの変更と編集を合わせて保存します。\n\n"
               "はい：1 行目を「%2」にして保存します。\n"
               "いいえ：保存せずに編集を続けます。「%3」を残すには、1 行目を「%3」に直してから保存してください。")
        .arg(native(datFile), conflict.mine, conflict.theirs);
}

QStringList copyMergeReport(const QString &copy, const QString &datFile, const schedule::CopyMerge &merge)
{
    const QString left
        = QStringLiteral("%1 はそのまま残してあります。要らなくなったら削除してください。").arg(native(copy));
    // When nothing was added the report has two lines: why none were added (each line was already
    // in the data file or the archive) and the note that the copy was left in place.
    if (merge.added.isEmpty())
        return {QStringLiteral("%1 の行はどれも %2 か %3 にあるため、加えた行はありません。")
                    .arg(native(copy), native(datFile), schedule::ArchiveFileName),
                left};
    QStringList report{
        QStringLiteral("%1 から %2 に %3 行を加えました：").arg(native(copy), native(datFile)).arg(merge.added.size())};
    // The added lines follow the heading as they are, one entry each, and the note about the copy
    // comes last.
    report += merge.added;
    report += left;
    return report;
}

} // namespace wording
