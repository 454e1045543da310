#include "capture/IStreamThread.h"

#include <QDebug>

IStreamThread::IStreamThread(QObject* parent)
    : QThread(parent)
{
}

IStreamThread::~IStreamThread()
{
    stopThread();
    // After requestStop the loop may still be in its last pass; a QThread destroyed while running
    // aborts the program.
    wait();
}

void IStreamThread::begin(QThread::Priority priority)
{
    m_bRunning = true;
    start(priority);
}

void IStreamThread::setInterval(const int& ms)
{
    m_interval = ms;
}

void IStreamThread::stopThread()
{
    if (!m_bRunning)
        return;
    m_bRunning = false;
    quit();
    wait();
    qDebug() << "thread exit: " << QThread::currentThreadId();
}

void IStreamThread::requestStop()
{
    m_bRunning = false;
}

void IStreamThread::run()
{
    do {
        Q_EMIT sgReadStream();
        QThread::msleep(static_cast<unsigned long>(m_interval));
    } while (m_bRunning);
    qDebug() << "stop encode thread";
}
