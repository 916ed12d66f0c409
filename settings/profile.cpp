#include "settings/profile.h"

#include "files/filewrite.h"
#include "files/folders.h"
#include "files/platform/folderlock.h"
#include "files/textencoding.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <optional>
#include <variant>

namespace settings {

namespace {

constexpr QStringView FileName = u"KOLVEN.INI";
constexpr QStringView SectionName = u"KOLVEN";

// A line as stored: its bytes without the line break, and the break itself
// ("\r\n", "\n", or nothing on a last line without one). Lines are kept as
// bytes so that a write can give every untouched line back unchanged.
struct RawLine {
    QByteArray text;
    QByteArray lineBreak;
};

enum class LineKind { Other, Section, Entry };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QString name;             // the section name or the key
    qsizetype valueStart = 0; // Entry: where the value's bytes begin
};

// Where key stands in the file: line indexes, -1 when absent. Only the first
// [KOLVEN] section and the first line of key within it count; later
// duplicates are left alone by reads and writes alike.
struct Lookup {
    qsizetype section = -1;
    qsizetype sectionEnd = -1; // the line after the section's last line
    qsizetype entry = -1;
    qsizetype valueStart = 0;
};

[[nodiscard]] QList<RawLine> splitRawLines(const QByteArray &bytes)
{
    // LF never occurs inside a two-byte character of code page 932 (second
    // bytes are 0x40 and above), so the raw bytes can be split directly.
    QList<RawLine> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        if (lf < 0) {
            lines.append({bytes.mid(start), {}});
            break;
        }
        const qsizetype end = lf > start && bytes[lf - 1] == '\r' ? lf - 1 : lf;
        lines.append({bytes.mid(start, end - start), bytes.mid(end, lf + 1 - end)});
        start = lf + 1;
    }
    return lines;
}

[[nodiscard]] QByteArray joinRawLines(const QList<RawLine> &lines)
{
    QByteArray bytes;
    for (const RawLine &line : lines)
        bytes += line.text + line.lineBreak;
    return bytes;
}

// The settings file is in code page 932.
[[nodiscard]] QString decode(QByteArrayView bytes)
{
    return files::decoderFor(files::TextEncoding::CodePage932).decode(bytes);
}

// Nothing when code page 932 has no code for some character of text.
[[nodiscard]] std::optional<QByteArray> encode(const QString &text)
{
    return files::encodeText(text, files::TextEncoding::CodePage932);
}

[[nodiscard]] bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

[[nodiscard]] bool isBlank(char c) { return c == ' ' || c == '\t'; }

[[nodiscard]] ParsedLine parseLine(const QByteArray &text)
{
    // White space bytes and '=' never occur as the second byte of a two-byte
    // character, so they can be looked for in the raw bytes; ']' can, so a
    // section name is looked for in the decoded text.
    const QByteArray trimmed = text.trimmed();
    if (trimmed.startsWith('[')) {
        const QString line = decode(trimmed);
        const qsizetype close = line.indexOf(u']');
        if (close < 0)
            return {};
        return {LineKind::Section, line.mid(1, close - 1).trimmed(), 0};
    }
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return {};
    qsizetype valueStart = equals + 1;
    while (valueStart < text.size() && isBlank(text[valueStart]))
        ++valueStart;
    return {LineKind::Entry, decode(text.left(equals).trimmed()), valueStart};
}

[[nodiscard]] Lookup lookUp(const QList<RawLine> &lines, QStringView key)
{
    Lookup found;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ParsedLine line = parseLine(lines[i].text);
        if (line.kind == LineKind::Section) {
            if (found.section >= 0) {
                found.sectionEnd = i;
                return found;
            }
            if (sameName(line.name, SectionName))
                found.section = i;
        } else if (line.kind == LineKind::Entry && found.section >= 0 && found.entry < 0 && sameName(line.name, key)) {
            found.entry = i;
            found.valueStart = line.valueStart;
        }
    }
    if (found.section >= 0)
        found.sectionEnd = lines.size();
    return found;
}

void insertLine(QList<RawLine> &lines, qsizetype at, const QByteArray &text)
{
    if (at > 0 && lines[at - 1].lineBreak.isEmpty())
        lines[at - 1].lineBreak = "\r\n";
    lines.insert(at, {text, "\r\n"});
}

[[nodiscard]] bool hasLineBreak(const QString &text) { return text.contains(u'\r') || text.contains(u'\n'); }

// A key that, once written, would read back as the same key.
[[nodiscard]] bool isUsableKey(const QString &key)
{
    return !key.isEmpty() && !key.contains(u'=') && !hasLineBreak(key) && !key.startsWith(u'[');
}

// A change checked and in the file's encoding.
struct EncodedChange {
    QString name; // the key as looked for
    QByteArray nameBytes;
    QByteArray valueBytes;
};

// The change as bytes of the file, or why the file cannot hold it.
[[nodiscard]] std::variant<EncodedChange, Error> encodeChange(const QString &iniFile, const QString &key,
                                                              const QString &value)
{
    const QString name = key.trimmed();
    if (!isUsableKey(name))
        return Error{.what = Failure::UnusableKey, .path = iniFile, .key = key};
    if (hasLineBreak(value))
        return Error{.what = Failure::LineBreak, .path = iniFile, .key = name};
    const std::optional<QByteArray> nameBytes = encode(name);
    const std::optional<QByteArray> valueBytes = encode(value);
    if (!nameBytes || !valueBytes)
        return Error{.what = Failure::Unencodable, .path = iniFile, .key = name, .text = nameBytes ? value : name};
    return EncodedChange{name, *nameBytes, *valueBytes};
}

// Whether the lock was refused for another writer holding it.
bool isBusy(files::Failure what)
{
    return what == files::Failure::LockBusy || what == files::Failure::LockBusyProcess
        || what == files::Failure::LockHeldByUser;
}

void setValue(QList<RawLine> &lines, const EncodedChange &change)
{
    const Lookup found = lookUp(lines, change.name);
    if (found.entry >= 0) {
        // Only the value changes; the key's spelling and the blanks around
        // "=" stay as the user wrote them.
        RawLine &line = lines[found.entry];
        line.text = line.text.left(found.valueStart) + change.valueBytes;
    } else if (found.section >= 0) {
        qsizetype at = found.sectionEnd;
        while (at > found.section + 1 && lines[at - 1].text.trimmed().isEmpty())
            --at;
        insertLine(lines, at, change.nameBytes + '=' + change.valueBytes);
    } else {
        insertLine(lines, lines.size(), '[' + SectionName.toLatin1() + ']');
        insertLine(lines, lines.size(), change.nameBytes + '=' + change.valueBytes);
    }
}

} // namespace

QString iniFilePath(const QString &programFolder)
{
    return files::fileInFolder(files::folderFor(FileName, programFolder, QStandardPaths::AppConfigLocation), FileName);
}

QString ReadSetting(const QString &iniFile, const QString &key, const QString &defaultValue, int maxBytes)
{
    QFile file(iniFile);
    if (!file.open(QIODevice::ReadOnly))
        return defaultValue;
    const QList<RawLine> lines = splitRawLines(file.readAll());
    const Lookup found = lookUp(lines, key.trimmed());
    if (found.entry < 0)
        return defaultValue;
    const QByteArray value = lines[found.entry].text.mid(found.valueStart).trimmed();
    return decode(files::cutBetweenCharacters(value, maxBytes));
}

std::optional<Error> WriteSettings(const QString &iniFile, const QList<Change> &changes,
                                   std::chrono::milliseconds lockWait)
{
    QList<EncodedChange> encoded;
    for (const auto &[key, value] : changes) {
        std::variant<EncodedChange, Error> change = encodeChange(iniFile, key, value);
        if (const Error *error = std::get_if<Error>(&change))
            return *error;
        encoded.append(std::get<EncodedChange>(std::move(change)));
    }
    if (encoded.isEmpty())
        return {};

    // The per-user configuration folder may not exist before the first write.
    const QString folder = QFileInfo(iniFile).absolutePath();
    QDir().mkpath(folder);
    const std::variant<files::FolderLock, files::Error> lock = files::FolderLock::take(
        folder, QDir(folder).filePath(LockFileName.toString()), lockWait);
    if (const auto *refusal = std::get_if<files::Error>(&lock)) {
        if (isBusy(refusal->what))
            return Error{.what = Failure::Busy, .path = iniFile};
        return Error{.what = Failure::CannotLock, .path = iniFile, .systemError = refusal->systemError};
    }

    // Read under the lock: what another program wrote before it is kept.
    QByteArray before;
    QFile existing(iniFile);
    const bool existed = existing.exists();
    if (existed) {
        // Never replace a file whose lines could not be read: they would be lost.
        if (!existing.open(QIODevice::ReadOnly))
            return Error{.what = Failure::CannotRead, .path = iniFile, .systemText = existing.errorString()};
        before = existing.readAll();
        existing.close();
    }

    QList<RawLine> lines = splitRawLines(before);
    for (const EncodedChange &change : encoded)
        setValue(lines, change);
    const QByteArray after = joinRawLines(lines);
    if (existed && after == before)
        return {};
    if (const std::optional<files::Error> error = files::writeFileAtomically(iniFile, after, u".kolven-settings-"))
        return Error{.what = Failure::Files, .path = iniFile, .cause = error};
    return {};
}

std::optional<Error> WriteSetting(const QString &iniFile, const QString &key, const QString &value)
{
    return WriteSettings(iniFile, {{key, value}});
}

} // namespace settings
