#pragma once

#include "files/error.h"
#include "files/textencoding.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace schedule {

// What went wrong with the data folder's files, or what a writer must tell
// of them. The library reports these as values; the programs word them.
enum class Failure {
    Files, // cause says what
    // The data file (path) as read.
    FileMissing,
    TooLarge,     // count: its bytes
    TooManyLines, // count: its lines
    LineTooLong,  // line; count: its characters
    // Edited text not saved to the data file (path).
    EditTooManyLines, // count
    EditLineTooLong,  // line; count
    EditTooLarge,
    EditKeptChanging, // other programs changed it again at every merge
    // The data folder (path, absolute).
    NamedNotFolder,
    NamedFolderMissing,
    FolderIsFile,
    CannotMakeFolder,
    // A line to add to the data file (path).
    LineEmpty,
    LineHasBreak,
    LineHasControl,      // count: the character's code
    AddedLineTooLong,    // count: its characters
    AddWouldHaveTooMany, // count: the lines with it
    AddWouldBeTooLarge,
    ChangedMeanwhile,
    Unencodable,         // encoding; text: the character
    WouldChangeEncoding, // encoding: the one the file would be read in
    NotAdded,            // ends the sentences of a line not added
    // A conflict copy (path) not merged into the data file.
    CopyNotMerged, // line: the copy's line that could not be added; 0 when none in particular
    // The clean-up record (path) that could not be resolved.
    RecordUnopenable,        // cause
    RecordNotUndone,         // cause: the archive's failure
    RecordOfUser,            // text: its owner's name
    RecordTooBig,            // count: the largest a record is
    RecordNamesOtherArchive, // text: the name it gives
    RecordFilesUnreadable,
    RecordNotARecord,     // a file that is no clean-up record, left as it is
    RecordArchiveChanged, // the archive past its old end is not what the run appended
    // The clean-up of the data file (path, absolute).
    CleanWouldBeTooLarge,
    CleanChangedMidway,
    NothingMoved,         // ends a failed clean-up's sentences
    DataFileUnchanged,    // ends them when the archive was not appended
    MovedLinesStay,       // count: lines in otherPath, no longer in the data file
    MovedLinesGoNextTime, // count: lines the next writer removes from otherPath
    // Exporting the data file (path) from..to would list count dates,
    // or write count bytes.
    ExportTooMany,
    ExportTooLarge,
    // An event's file in a vdir (path) that a sync changed while it was rewritten.
    EventFileChanged,
};

struct Error {
    Failure what = Failure::Files;
    std::optional<files::Error> cause{};
    QString path{};
    QString otherPath{};
    qint64 count = 0;
    qsizetype line = 0; // from 1
    QString text{};
    files::TextEncoding encoding = files::TextEncoding::CodePage932;
    QDate from{};
    QDate to{};

    friend bool operator==(const Error &, const Error &) = default;
};

// Sentences told one after another: a failure, then what it left behind.
using Errors = QList<Error>;

// The files' error as one of these.
[[nodiscard]] inline Error fromFiles(const files::Error &cause) { return {.what = Failure::Files, .cause = cause}; }

} // namespace schedule
