#pragma once

#include "schedule/datafile.h"
#include "schedule/datafolder.h"
#include "schedule/grammar.h"
#include "schedule/merge.h"

#include <QDate>
#include <QString>

#include <optional>

namespace schedule {

// Where the program keeps its data, found or made at start.
struct DataFiles {
    std::optional<DataPaths> paths; // none when the folder is refused
    bool created = false;           // the data file did not exist and was made now
    std::optional<Error> error;     // why the program cannot go on; nothing when it can
};

// What becomes of a data folder that is not there: one the user named must
// exist, the default one (see defaultDataFolder) is made.
enum class MissingFolder { Refuse, Make };

// Why folder cannot hold the data file (it is no folder, or it is missing
// and may not or cannot be made); nothing when it can.
[[nodiscard]] std::optional<Error> dataFolderRefusal(const QString &folder, MissingFolder missing);

// Finds the data folder and makes the data file when there is none, holding
// only a header of the default notice days. A named folder must exist; the
// default folder is made when missing. A clean-up that was cut short is
// finished or undone first.
[[nodiscard]] DataFiles prepareDataFiles(const std::optional<QString> &namedFolder, const QString &programFolder);

// The header line a new data file starts with.
[[nodiscard]] QString newFileHeader();

// One editing session of the data file: it begins by reading the file and
// ends by saving the edited text, which is written only when it changed; a
// file another program changed meanwhile gets the edit merged into it.
class DataEdit {
public:
    struct Begun {
        QString text;               // the edit text, LF line breaks, with an empty
                                    // line after line 1 for a new entry
        int caret = 0;              // where that empty line starts
        NoticeDays notice;          // in force after the header was read
        std::optional<Error> error; // the file could not be read; nothing began
    };

    enum class Outcome { Saved, Unchanged, Unencodable, ChangedOnDisk, Failed };
    struct Saved {
        Outcome outcome = Outcome::Failed;
        std::optional<Unencodable> problem;     // for Unencodable
        std::optional<Error> error;             // for Failed: names the file and the reason
        std::optional<HeaderConflict> conflict; // for ChangedOnDisk: line 1 as edited and as it is now
        Errors warnings; // for Saved: a stale lock taken over, what another program may have lost
    };

    explicit DataEdit(DataPaths paths);

    // Reads the data file and makes the text to edit; today and notice as
    // for the edit text of DataShow.
    [[nodiscard]] Begun begin(QDate today, NoticeDays notice);

    // The text as the editor holds it once shown; saves compare with it.
    void setShownText(const QString &text) { m_shown = text; }

    [[nodiscard]] bool isChanged(const QString &text) const { return text != m_shown; }

    // Writes text (lines split at any line break) to the data file, holding
    // the data folder's lock. Lines the user left as they were keep their
    // stored bytes. When another program changed the file since begin, the
    // edit is merged into the file as it is now (see mergeLines), whose
    // lines keep their bytes, encoding and line breaks; the merge is done
    // again when the file changes once more while it is written. Where both
    // changed line 1 differently, nothing is written (ChangedOnDisk, with
    // both texts) unless keepMyHeader, which keeps the edited one; a file
    // removed meanwhile is made again from text. It may wait a few seconds
    // for other writers.
    [[nodiscard]] Saved save(const QString &text, bool keepMyHeader = false);

private:
    DataPaths m_paths;
    QString m_shown;
    DataFile m_read; // the data file as read when editing began
};

} // namespace schedule
