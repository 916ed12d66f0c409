#include "notify.h"

#include "files/folders.h"
#include "schedule/conflictcopies.h"
#include "schedule/datafile.h"
#include "schedule/scheduletext.h"
#include "wording/schedule.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QFileInfo>
#include <QVariantMap>

namespace cli {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = Service;

// A service is started on demand by the bus when it is not yet running, so
// the call may wait for it; a timer job must still end.
constexpr int CallTimeoutMs = 10000;

// How a dated item of the view begins on day: "YYYY/MM/DD(".
QString itemDatePrefix(QDate day)
{
    return QStringLiteral("%1/%2/%3(")
        .arg(day.year(), 4, 10, QChar(u'0'))
        .arg(day.month(), 2, 10, QChar(u'0'))
        .arg(day.day(), 2, 10, QChar(u'0'));
}

// The text of a dated view item, "YYYY/MM/DD(曜) N text": what follows its
// date and its day count, without control characters, which would make the
// service's markup malformed.
QString entryText(const QString &item)
{
    qsizetype at = item.indexOf(u')') + 1;
    while (at < item.size() && item[at] == u' ')
        ++at;
    while (at < item.size() && (item[at].isDigit() || item[at] == u'-'))
        ++at;
    QString text = item.sliced(std::min(at + 1, item.size()));
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text;
}

// Why a call to the notification service failed, for the user.
QString callFailure(const QDBusError &error)
{
    if (error.type() == QDBusError::ServiceUnknown)
        return QStringLiteral("通知サービス %1 がセッションバスにないため、通知を送れませんでした。").arg(Service);
    return QStringLiteral("通知サービス %1 が応答しないため、通知を送れませんでした（%2）。")
        .arg(Service, error.message());
}

QDBusMessage call(const QDBusConnection &bus, const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, CallTimeoutMs);
}

// Sends the reminder; the sentence that says why it was not sent, empty
// when it was.
QString send(const Reminder &reminder)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QStringLiteral("セッションバスに接続できないため、通知を送れませんでした（%1）。")
            .arg(bus.lastError().message());
    const QDBusMessage capabilities = call(bus, QStringLiteral("GetCapabilities"));
    if (capabilities.type() == QDBusMessage::ErrorMessage)
        return callFailure(QDBusError(capabilities));
    const bool readsMarkup = capabilities.arguments().value(0).toStringList().contains(u"body-markup");

    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("kolven")}};
    const QDBusMessage sent = call(bus, QStringLiteral("Notify"),
                                   {QStringLiteral("Kolven"), 0u, QStringLiteral("kolven"), reminder.summary,
                                    notificationBody(reminder.lines, readsMarkup), QStringList(), hints,
                                    -1}); // the service's own display time
    if (sent.type() == QDBusMessage::ErrorMessage)
        return callFailure(QDBusError(sent));
    return {};
}

} // namespace

std::optional<Reminder> reminderFor(const QStringList &viewItems, QDate today)
{
    const QString todayPrefix = itemDatePrefix(today);
    const QString tomorrowPrefix = itemDatePrefix(today.addDays(1));
    QStringList todays;
    QStringList tomorrows;
    for (const QString &item : viewItems) {
        if (item.startsWith(todayPrefix))
            todays.append(entryText(item));
        else if (item.startsWith(tomorrowPrefix))
            tomorrows.append(entryText(item));
    }
    if (todays.isEmpty() && tomorrows.isEmpty())
        return std::nullopt;
    QStringList counts;
    if (!todays.isEmpty())
        counts.append(QStringLiteral("今日 %1 件").arg(todays.size()));
    if (!tomorrows.isEmpty())
        counts.append(QStringLiteral("明日 %1 件").arg(tomorrows.size()));

    Reminder r{counts.join(u'・'), {}};
    qsizetype room = MaxReminderEntries;
    for (const auto &[heading, texts] :
         {std::pair{QStringLiteral("今日"), todays}, std::pair{QStringLiteral("明日"), tomorrows}}) {
        if (texts.isEmpty() || room == 0)
            continue;
        r.lines.append(heading);
        for (const QString &text : texts.first(std::min(room, texts.size())))
            r.lines.append(u'・' + text);
        room -= std::min(room, texts.size());
    }
    if (const qsizetype left = todays.size() + tomorrows.size() - MaxReminderEntries; left > 0)
        r.lines.append(QStringLiteral("ほか %1 件").arg(left));
    return r;
}

std::optional<Reminder> withNote(std::optional<Reminder> reminder, const QString &note)
{
    if (note.isEmpty())
        return reminder;
    if (!reminder)
        return Reminder{QStringLiteral("データフォルダーに確かめることがあります"), {note}};
    reminder->lines.append(note);
    return reminder;
}

QString notificationBody(const QStringList &lines, bool serviceReadsMarkup)
{
    QString body = lines.join(u'\n');
    if (serviceReadsMarkup) {
        body.replace(u'&', QStringLiteral("&amp;"));
        body.replace(u'<', QStringLiteral("&lt;"));
        body.replace(u'>', QStringLiteral("&gt;"));
    }
    return body;
}

Outcome notify(const QString &datFile, QDate today)
{
    Outcome o;
    // A new account has no data file until the window first runs: nothing is due.
    if (!files::isPresent(datFile))
        return o;
    const schedule::LoadResult loaded = schedule::readDataFile(datFile);
    if (!loaded.file) {
        o.err = wording::say(*loaded.error) + u'\n';
        o.status = 1;
        return o;
    }
    // Only today's and tomorrow's items are made: a far-reaching header gives
    // the whole view millions of lines.
    const schedule::ShowResult shown = schedule::viewOfDays(*loaded.file, today, schedule::NoticeDays{}, today,
                                                            today.addDays(1));
    // As in the view, the reminder still goes out with the default notice days.
    if (shown.headerDamaged)
        o.err = wording::DamagedHeaderMessage.toString() + u'\n';
    // Conflict copies are told every time: their lines are in no view until
    // the user moves them into the data file.
    const schedule::DataPaths paths = schedule::DataPaths::inFolder(QFileInfo(datFile).path());
    const std::optional<Reminder> reminder = withNote(
        reminderFor(shown.items, today), wording::conflictCopiesNote(schedule::conflictCopiesBeside(paths)));
    if (!reminder)
        return o;
    const QString failure = send(*reminder);
    if (!failure.isEmpty()) {
        o.err += failure + u'\n';
        o.status = 1;
    }
    return o;
}

} // namespace cli
