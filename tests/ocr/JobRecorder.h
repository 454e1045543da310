#pragma once

#include "ocr/IOcrEngine.h"

#include <QObject>
#include <QTest>
#include <QVariantList>

// Collects a worker's progress values (ints) and error texts (strings) in arrival order,
// delivered queued to the test's thread.
class JobRecorder : public QObject
{
    Q_OBJECT
public:
    explicit JobRecorder(IOcrEngine* engine)
    {
        connect(engine, &IOcrEngine::sgOcrImageProgress, this, [this](int value) { events << value; });
        connect(engine, &IOcrEngine::sgOcrImageError, this, [this](const QString& text) { events << text; });
    }

    // Waits until a job has ended (100 or an error) and returns its signals, then forgets them.
    QVariantList waitForJob(int timeoutMs = 60000)
    {
        const auto ended = [this] {
            return !events.isEmpty() && (events.last().type() == QVariant::String || events.last().toInt() == 100);
        };
        // A job that never ends shows as a list without its end.
        if (!QTest::qWaitFor(ended, timeoutMs))
            return events;
        QVariantList job = events;
        events.clear();
        return job;
    }

    QVariantList events;
};

inline QVariantList progress(std::initializer_list<int> values)
{
    QVariantList list;
    for (int value : values)
        list << value;
    return list;
}
