#pragma once

#include <QString>
#include <QVector>

#include <condition_variable>
#include <functional>
#include <mutex>

class OcrDocumentWriter;

// One page of a job: a picture file and its frame.
struct OcrPage
{
    QString path;
    int frame = 0;
};

// Recognises a job's pages on parallel page workers, each with an engine instance of its own
// and at most one page in memory, and hands them to the writer in page order.
class OcrPageRun
{
public:
    OcrPageRun(const QVector<OcrPage>& pages, const QString& models, OcrDocumentWriter& writer,
        std::function<void()> pageWritten);

    // Runs the pages on up to `workers` threads; a single worker runs in the calling thread.
    // Throws CAbbyyException with the first failure; the pages after it are not written.
    void run(int workers);

private:
    void work(bool ownThread);
    void fail(const QString& message);

    const QVector<OcrPage>& pages;
    const QString models;
    OcrDocumentWriter& writer;
    std::function<void()> pageWritten;

    std::mutex lock;
    std::condition_variable turn;
    int nextPage = 0;
    int written = 0;
    bool failed = false;
    QString failure;
};
