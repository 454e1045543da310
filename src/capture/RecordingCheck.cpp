/*
 * Runs playablevideo::content on the path on a thread of its own and says the outcome once through
 * checked: the thread's end and the bound's timeout both call conclude, and whichever comes second
 * is ignored.
 */
#include "capture/RecordingCheck.h"

#include <QDebug>
#include <QThread>

RecordingCheck::RecordingCheck(const QString& path, int boundMs, QObject* parent)
    : QObject(parent)
    , m_path(path)
    , m_content(std::make_shared<std::atomic<int>>(int(playablevideo::Content::Unknown)))
{
    // The lambda holds the path and the shared atomic, not the check, so a thread still running
    // after the check is deleted writes only into memory it shares.
    m_thread = QThread::create([path, content = m_content] { content->store(int(playablevideo::content(path))); });
    connect(m_thread, &QThread::finished, this, [this] { conclude(playablevideo::Content(m_content->load())); });
    m_bound.setSingleShot(true);
    connect(&m_bound, &QTimer::timeout, this, [this] {
        qDebug().noquote() << "recording file not read within the bound, kept unread:" << m_path;
        conclude(playablevideo::Content::Unknown);
    });
    m_bound.start(boundMs);
    m_thread->start();
}

RecordingCheck::~RecordingCheck()
{
    if (m_thread->isFinished()) {
        delete m_thread;
        return;
    }
    // A read stuck in the system cannot be cut short: it is left to end by itself.
    m_thread->disconnect(this);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
}

void RecordingCheck::conclude(playablevideo::Content content)
{
    if (m_concluded)
        return;
    m_concluded = true;
    m_bound.stop();
    emit checked(content);
}
