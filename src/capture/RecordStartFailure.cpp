/*
 * Converts a failure to and from the info of reply 3 through one table of kind names, which both
 * directions read.
 */
#include "capture/RecordStartFailure.h"

namespace {

struct KindName
{
    RecordStartFailure::Kind kind;
    const char* name;
};

constexpr KindName kindNames[] = {
    { RecordStartFailure::Folder, "folder" },
    { RecordStartFailure::Screen, "screen" },
    { RecordStartFailure::Output, "output" },
};

} // namespace

RecordStartFailure::RecordStartFailure(Kind kind, const QString& detail)
    : m_kind(kind)
    , m_detail(detail)
{
}

QByteArray RecordStartFailure::reply() const
{
    QByteArray payload("3");
    for (const KindName& entry : kindNames) {
        if (entry.kind != m_kind)
            continue;
        payload += ';';
        payload += entry.name;
        // The detail follows a second ';' only when it is not empty. None and Unknown have no
        // table entry, so they give "3" alone.
        if (!m_detail.isEmpty())
            payload += ';' + m_detail.toUtf8();
    }
    return payload;
}

RecordStartFailure RecordStartFailure::fromReplyInfo(const QString& info)
{
    // Everything after the first ';' is the detail, so a detail containing ';' survives:
    // "folder;a;b" gives the detail "a;b".
    const int separator = info.indexOf(';');
    const QString name = separator < 0 ? info : info.left(separator);
    const QString detail = separator < 0 ? QString() : info.mid(separator + 1);
    for (const KindName& entry : kindNames) {
        if (name == QLatin1String(entry.name))
            return RecordStartFailure(entry.kind, detail);
    }
    return RecordStartFailure(Unknown);
}
