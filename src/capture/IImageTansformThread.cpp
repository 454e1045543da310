#include "capture/IImageTansformThread.h"

#include "app/SettingsVariables.h"
#include "board/IElement.h"
#include "board/paths/IPathElement.h"
#include "board/text/ITextElement.h"
#include "capture/PhotoFile.h"

#include <QCoreApplication>

#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextDocument>
#include <QTransform>
#include <algorithm>
#include <cmath>

IImageTansformThread::IImageTansformThread(IApplication* app, QObject* parent)
    : QThread(parent)
    , stopped(false)
    , app(app)
    , thumbnailSize(-1, -1)
{
}

IImageTansformThread::~IImageTansformThread()
{
    {
        QMutexLocker locker(&mutex);
        stopped = true;
        queued.wakeAll();
    }
    quit();
    wait();
    qDebug() << "ImageTansformThread eixt!";
}

void IImageTansformThread::addTask(const ImageTask& task)
{
    QMutexLocker locker(&mutex);
    tasks.append(QueuedTask { task, photoFormat });
    queued.wakeAll();
}

bool IImageTansformThread::isStopped()
{
    QMutexLocker locker(&mutex);
    return stopped;
}

void IImageTansformThread::run()
{
    thumbnailSize = QSize(static_cast<int>(139 * uiScale), static_cast<int>(94 * uiScale));
    while (!isStopped()) {
        processTask();
        // A photo waits for no poll interval; an idle loop still looks every 20 ms.
        QMutexLocker locker(&mutex);
        if (!stopped && tasks.isEmpty())
            queued.wait(&mutex, 20);
    }
}

double uprightTurn(double outlineAngle)
{
    // The detector gives the tilt in (0, 90]: a sheet tilted a little the other way comes as
    // nearly 90. The smallest equivalent turn keeps documents upright.
    double turn = std::fmod(outlineAngle, 90.0);
    if (turn > 45.0)
        turn -= 90.0;
    else if (turn <= -45.0)
        turn += 90.0;
    return turn;
}

namespace {

QImage& reusedCanvas(QImage& canvas, const QSize& size)
{
    if (canvas.size() != size || !canvas.isDetached() || canvas.format() != QImage::Format_ARGB32)
        canvas = QImage(size, QImage::Format_ARGB32);
    return canvas;
}

// The picture turned clockwise by a quarter, a half or three quarters, pixel for pixel as
// QImage::transformed turns it, into `target`. In tiles, so that both pictures stay in the cache.
void turnByQuarters(const QImage& source, int quarters, QImage& target)
{
    const int w = source.width();
    const int h = source.height();
    reusedCanvas(target, quarters == 2 ? QSize(w, h) : QSize(h, w));
    const int tw = target.width();
    const int th = target.height();
    const auto* from = reinterpret_cast<const QRgb*>(source.constBits());
    const qsizetype fromStride = source.bytesPerLine() / 4;
    auto* to = reinterpret_cast<QRgb*>(target.bits());
    const qsizetype toStride = target.bytesPerLine() / 4;
    constexpr int tile = 64;
    for (int ty = 0; ty < th; ty += tile) {
        const int yEnd = std::min(th, ty + tile);
        for (int tx = 0; tx < tw; tx += tile) {
            const int xEnd = std::min(tw, tx + tile);
            for (int y = ty; y < yEnd; ++y) {
                QRgb* line = to + y * toStride;
                for (int x = tx; x < xEnd; ++x) {
                    if (quarters == 1)
                        line[x] = from[(h - 1 - x) * fromStride + y];
                    else if (quarters == 2)
                        line[x] = from[(h - 1 - y) * fromStride + (w - 1 - x)];
                    else
                        line[x] = from[x * fromStride + (w - 1 - y)];
                }
            }
        }
    }
}

} // namespace

QImage composePhoto(const ImageTask& task)
{
    // Canvases that stay with the thread: a fresh one of 4K size costs more in page faults than
    // the painting on it. Each is used again only when nobody else holds the last one.
    thread_local QImage canvas;
    thread_local QImage cutOut;
    thread_local QImage turned;
    {
        // Painted while the thread holds the only reference: a shared one would be copied first.
        QImage& base = reusedCanvas(canvas, task.image.size());
        base.fill(Qt::transparent);
        QPainter painter(&base);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(0, 0, task.image);
        painter.drawImage(0, 0, task.boardImage);
    }
    QImage result = canvas;

    // An outline without its four corners (none detected yet) is no outline.
    if (task.outlineAngle != -1.0 && task.outline.size() == 4) {
        const QPolygonF polygon(
            QVector<QPointF> { task.outline[0], task.outline[1], task.outline[3], task.outline[2] });
        QPainterPath clip;
        clip.addPolygon(polygon);
        clip.setFillRule(Qt::OddEvenFill);
        const QRectF bounds = polygon.boundingRect();
        const QRect cut(qRound(bounds.x()), qRound(bounds.y()), qRound(bounds.width()), qRound(bounds.height()));
        // Only the cut-out is painted: a whole-picture canvas would be cropped right away.
        {
            QImage& clipped = reusedCanvas(cutOut, cut.size());
            clipped.fill(Qt::transparent);
            QPainter painter(&clipped);
            painter.translate(-cut.x(), -cut.y());
            painter.setClipPath(clip, Qt::ReplaceClip);
            painter.drawImage(0, 0, result);
        }
        result = cutOut;
        const double turn = uprightTurn(task.outlineAngle);
        if (turn != 0.0)
            result = result.transformed(QTransform().rotate(turn), Qt::FastTransformation);
    }

    const int rotation = (task.rotation % 360 + 360) % 360;
    if (rotation % 90 == 0 && rotation != 0 && result.format() == QImage::Format_ARGB32) {
        turnByQuarters(result, rotation / 90, turned);
        result = turned;
    } else if (rotation != 0) {
        result = result.transformed(QTransform().rotate(task.rotation), Qt::FastTransformation);
    }
    return result;
}

void IImageTansformThread::processTask()
{
    QueuedTask head;
    {
        QMutexLocker locker(&mutex);
        if (tasks.isEmpty())
            return;
        head = tasks.first();
    }

    const ImageTask& task = head.task;
    const QImage result = composePhoto(task);

    if (task.folder.isEmpty()) {
        Q_EMIT sgCaptureImage(result, QString());
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        const int quality = head.format == QLatin1String("jpeg") ? 100 : -1;
        const QString path = writePhotoFile(result, task.folder, head.format, now, quality);
        // Only a written file is announced: the gallery must never list a photo that is not there.
        if (path.isEmpty())
            Q_EMIT sgSaveFailed(photoFileName(task.folder, head.format, now));
        else
            Q_EMIT sgCaptureImage(result.scaled(thumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), path);
    }

    QMutexLocker locker(&mutex);
    tasks.removeFirst();
}

void IImageTansformThread::drawText(QPainter* painter, ITextElement* text, const QTransform& toPicture)
{
    // Through the scene transform: a text turned upright on a turned board stays turned here.
    painter->save();
    painter->setWorldTransform(text->sceneTransform() * toPicture);
    painter->setFont(text->font());
    painter->setPen(text->defaultTextColor());
    const double margin = text->document()->documentMargin();
    painter->drawText(text->boundingRect().adjusted(margin, margin, -margin, -margin), Qt::AlignLeft | Qt::TextWordWrap,
        text->toPlainText());
    painter->restore();
}

void IImageTansformThread::drawBoardItems()
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        qCritical() << "board items are drawn on the GUI thread only";
        return;
    }
    // The loop would take the same job and then remove the one after it.
    if (isRunning()) {
        qCritical() << "board items are not drawn while the photo thread runs";
        return;
    }
    QueuedTask head;
    {
        QMutexLocker locker(&mutex);
        if (tasks.isEmpty())
            return;
        head = tasks.first();
    }

    // The elements replace the annotation image; cutting out and turning stay as for any photo.
    ImageTask painted = head.task;
    painted.boardImage = QImage();
    painted.image = head.task.image.convertToFormat(QImage::Format_ARGB32);
    {
        QPainter painter(&painted.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setWorldTransform(QTransform::fromScale(painted.scaleX, painted.scaleY));
        const QTransform toPicture = QTransform::fromScale(painted.scaleX, painted.scaleY);
        for (IElement* element : qAsConst(painted.items)) {
            auto* item = dynamic_cast<QGraphicsItem*>(element);
            if (item && item->type() == IElement::TextItem) {
                if (auto* text = dynamic_cast<ITextElement*>(item))
                    drawText(&painter, text, toPicture);
                continue;
            }
            if (!item || item->type() != IElement::PathItem)
                continue;
            auto* path = dynamic_cast<IPathElement*>(item);
            if (!path)
                continue;
            painter.setPen(path->pen());
            painter.setBrush(path->brush());
            painter.setClipRegion(path->region().subtracted(path->erasedRegion()), Qt::ReplaceClip);
            painter.drawPath(path->path());
            painter.setClipping(false);
        }
    }
    const QImage result = composePhoto(painted);

    // A job without a folder is a time-lapse frame: it is handed back, never written.
    if (painted.folder.isEmpty()) {
        Q_EMIT sgCaptureImage(result, QString());
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        const int quality = head.format == QLatin1String("jpeg") ? 100 : -1;
        const QString path = writePhotoFile(result, painted.folder, head.format, now, quality);
        if (path.isEmpty())
            Q_EMIT sgSaveFailed(photoFileName(painted.folder, head.format, now));
        else
            Q_EMIT sgCaptureImage(result, path);
    }

    QMutexLocker locker(&mutex);
    tasks.removeFirst();
}
