#pragma once

#include <QImage>
#include <QRect>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PaintRecording;

// Replays recorded elements into the canvases of the annotation layers on worker threads while
// the GUI thread goes on recording and showing frames. Each thread owns a horizontal band of
// every canvas, so no two threads touch one pixel and each band keeps the drawing order.
class AnnotationRedrawJob
{
public:
    // `finished` is called on a worker thread once every band has drawn everything added
    // before close().
    AnnotationRedrawJob(
        QVector<QImage> canvases, int threads, std::function<void(const AnnotationRedrawJob*)> finished);
    // Stops the threads; what they drew so far stays in the canvases.
    ~AnnotationRedrawJob();

    AnnotationRedrawJob(const AnnotationRedrawJob&) = delete;
    AnnotationRedrawJob& operator=(const AnnotationRedrawJob&) = delete;

    // `area` is the canvas area the recording may cover, in logical pixels.
    void add(int canvas, const QRect& area, std::shared_ptr<const PaintRecording> recording);
    // Nothing more is added.
    void close();
    bool isFinished() const;
    // The drawn canvases, once finished.
    QVector<QImage> canvases() const;

private:
    struct Entry
    {
        int canvas;
        QRect area;
        std::shared_ptr<const PaintRecording> recording;
    };
    void drawBand(int band);

    QVector<QImage> m_canvases;
    std::vector<uchar*> m_pixels;
    // Device rows of each band.
    QVector<QPair<int, int>> m_bands;
    std::function<void(const AnnotationRedrawJob*)> m_finished;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Entry> m_entries;
    bool m_closed;
    bool m_stopping;
    // Read between two elements, so that stopping waits for one element at most.
    std::atomic<bool> m_stopRequested;
    int m_running;
    std::vector<std::thread> m_threads;
};
