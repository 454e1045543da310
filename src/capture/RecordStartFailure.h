#pragma once

#include <QByteArray>
#include <QString>

// Why a recording did not start. The recorder program has none of the application's windows, so
// it tells the application, which tells the user: as the info of its reply 3, "3;<kind>;<detail>".
class RecordStartFailure
{
public:
    enum Kind {
        None,
        // Failed without saying why (a reply 3 alone).
        Unknown,
        // The file could not be made in its folder; the detail is the system's reason.
        Folder,
        // The screen could not be captured.
        Screen,
        // The video file could not be set up for its format.
        Output,
    };

    RecordStartFailure() = default;
    explicit RecordStartFailure(Kind kind, const QString& detail = QString());

    Kind kind() const { return m_kind; }
    QString detail() const { return m_detail; }

    // The recorder's reply 3 carrying this failure.
    QByteArray reply() const;
    // From the info of a reply 3; Unknown when it names no kind known here.
    static RecordStartFailure fromReplyInfo(const QString& info);

private:
    Kind m_kind = None;
    QString m_detail;
};
