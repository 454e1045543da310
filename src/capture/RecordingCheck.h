#pragma once

#include "capture/PlayableVideo.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

class QThread;

// Reads a recording cut short by its recorder on a thread of its own: a long file on a slow or
// failing disk takes seconds, which the window must not wait. It says once what the file holds, or
// Unknown when the reading has not ended within its bound; a reading given up, or still running when
// the check is deleted, ends on its own and says nothing.
class RecordingCheck : public QObject
{
    Q_OBJECT
public:
    RecordingCheck(const QString& path, int boundMs, QObject* parent = nullptr);
    ~RecordingCheck() override;

    QString path() const { return m_path; }

Q_SIGNALS:
    void checked(playablevideo::Content content);

private:
    void conclude(playablevideo::Content content);

    const QString m_path;
    QThread* m_thread = nullptr;
    // Shared with the thread, which may outlive the check.
    std::shared_ptr<std::atomic<int>> m_content;
    QTimer m_bound;
    bool m_concluded = false;
};
