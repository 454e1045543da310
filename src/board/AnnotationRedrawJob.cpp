/*
 * Splits the canvas rows into bands and runs one thread per band, each replaying every added
 * recording that reaches its band through a painter on a view of just its rows. add and close
 * change the shared list and flags under the mutex and wake the threads; each thread takes the
 * entries it has not yet seen as a batch and draws them without the lock. The thread that finds
 * the list closed and drained last calls the finished callback, while the destructor sets both
 * stop flags and joins every thread.
 */
#include "board/AnnotationRedrawJob.h"

#include "board/PaintRecording.h"

#include <QPainter>

#include <algorithm>

AnnotationRedrawJob::AnnotationRedrawJob(
    QVector<QImage> canvases, int threads, std::function<void(const AnnotationRedrawJob*)> finished)
    : m_canvases(std::move(canvases))
    , m_finished(std::move(finished))
    , m_closed(false)
    , m_stopping(false)
    , m_stopRequested(false)
    , m_running(0)
{
    const int rows = m_canvases.isEmpty() ? 0 : m_canvases.first().height();
    // At least one band and never more than rows: 3 threads over 2 rows give 2 bands, and 1080
    // rows over 4 threads give bands starting at 0, 270, 540 and 810.
    const int count = std::max(1, std::min(threads, rows));
    for (int i = 0; i < count; ++i)
        m_bands.append({ rows * i / count, rows * (i + 1) / count });
    // The threads write through views of the canvases: none may share its pixels.
    for (QImage& canvas : m_canvases)
        m_pixels.push_back(canvas.bits());
    // Set before any thread starts, so a thread that ends at once cannot take the count below
    // zero.
    m_running = m_bands.size();
    m_threads.reserve(size_t(m_bands.size()));
    for (int i = 0; i < m_bands.size(); ++i)
        m_threads.emplace_back([this, i] { drawBand(i); });
}

AnnotationRedrawJob::~AnnotationRedrawJob()
{
    {
        // Under the mutex, so a thread waiting on m_wake cannot miss the flag between testing its
        // predicate and sleeping.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_stopRequested = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void AnnotationRedrawJob::add(int canvas, const QRect& area, std::shared_ptr<const PaintRecording> recording)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back({ canvas, area, std::move(recording) });
    }
    m_wake.notify_all();
}

void AnnotationRedrawJob::close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    m_wake.notify_all();
}

bool AnnotationRedrawJob::isFinished() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A job being destroyed never counts as finished, even once its threads are done.
    return m_running == 0 && m_closed && !m_stopping;
}

QVector<QImage> AnnotationRedrawJob::canvases() const
{
    return m_canvases;
}

void AnnotationRedrawJob::drawBand(int band)
{
    const int top = m_bands[band].first;
    const int rows = m_bands[band].second - top;
    std::vector<std::unique_ptr<QImage>> views(size_t(m_canvases.size()));
    std::vector<std::unique_ptr<QPainter>> painters(size_t(m_canvases.size()));
    QRect mine;
    if (!m_canvases.isEmpty()) {
        const qreal ratio = m_canvases.first().devicePixelRatioF();
        // The band's rows in logical pixels, rounded outward: with ratio 2, device rows 540 to
        // 1080 give logical y 270 to 540.
        mine = QRectF(0, top / ratio, m_canvases.first().width() / ratio, rows / ratio).toAlignedRect();
    }
    size_t next = 0;
    std::vector<Entry> batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Wakes on stop, on entries this thread has not taken yet, or on close; a spurious
            // wakeup just retests the predicate.
            m_wake.wait(lock, [&] { return m_stopping || next < m_entries.size() || m_closed; });
            if (m_stopping)
                break;
            if (next == m_entries.size()) {
                // Closed, and everything drawn.
                painters.clear();
                --m_running;
                // Only the thread that brings the count to zero calls the callback, and outside
                // the lock.
                const bool last = m_running == 0;
                lock.unlock();
                if (last && m_finished)
                    m_finished(this);
                return;
            }
            // Copies the untaken entries so drawing runs without the mutex; add may grow m_entries
            // meanwhile, and next picks those up on the following pass.
            batch.assign(m_entries.begin() + long(next), m_entries.end());
            next = m_entries.size();
        }
        for (const Entry& entry : batch) {
            if (m_stopRequested.load(std::memory_order_relaxed))
                break;
            // Entries outside this band, or naming no canvas, are skipped.
            if (!entry.area.intersects(mine) || entry.canvas < 0 || entry.canvas >= m_canvases.size())
                continue;
            std::unique_ptr<QPainter>& painter = painters[size_t(entry.canvas)];
            // Views and painters are made on first use, so a canvas no entry reaches in this band
            // is left alone.
            if (!painter) {
                const QImage& canvas = m_canvases.at(entry.canvas);
                // The view starts top rows into the canvas's pixels: for a 1920-wide canvas of
                // 7680 bytes a line, row 270 starts 270 × 7680 bytes in.
                auto view
                    = std::make_unique<QImage>(m_pixels[size_t(entry.canvas)] + qsizetype(top) * canvas.bytesPerLine(),
                        canvas.width(), rows, canvas.bytesPerLine(), canvas.format());
                view->setDevicePixelRatio(canvas.devicePixelRatioF());
                painter = std::make_unique<QPainter>(view.get());
                // Shifts logical coordinates so recordings paint in canvas coordinates: with ratio
                // 2 and top 540, logical y 270 lands on the view's first row.
                painter->translate(0, -top / canvas.devicePixelRatioF());
                views[size_t(entry.canvas)] = std::move(view);
            }
            // Each recording starts from the same painter state, whatever it leaves set.
            painter->save();
            entry.recording->replay(painter.get());
            painter->restore();
        }
        batch.clear();
    }
    // Stopped: the painters end and the count drops, but no callback runs.
    painters.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_running;
}
