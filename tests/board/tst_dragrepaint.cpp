// What the board shows while a figure is dragged out over strokes, the picture and the margin
// around it: after every step the pixels the view keeps match the scene drawn afresh over the
// view's background, on a view turned or zoomed, under a picture that lets the background
// through, and with the style sheet the main window gives the board.
#include "BoardFixture.h"
#include "PathStrokes.h"

#include "board/IModeManager.h"
#include "board/figures/IFigureMode.h"

#include <QBackingStore>
#include <QPainter>
#include <QtTest>

namespace {

enum class View { Plain, Turned, Zoomed, TranslucentPicture };

// The pixels of the viewport as the window's backing store keeps them between repaints.
QImage kept(const BoardFixture& f)
{
    QBackingStore* store = f.window.backingStore();
    if (!store || store->paintDevice()->devType() != QInternal::Image)
        return QImage();
    const auto* image = static_cast<const QImage*>(store->paintDevice());
    const QRect area(f.board->viewport()->mapTo(&f.window, QPoint()), f.board->viewport()->size());
    return image->copy(area).convertToFormat(QImage::Format_RGB32);
}

// The scene drawn item by item over the background the view shows where nothing covers it.
QImage afresh(const BoardFixture& f, const QColor& background)
{
    QImage image(f.board->viewport()->size(), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHints(f.board->renderHints());
    f.board->render(&painter, QRectF(image.rect()), f.board->viewport()->rect());
    return image;
}

// The largest difference of a colour channel, and where it is.
int largestDifference(const QImage& a, const QImage& b, QPoint* where)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = qMax(qAbs(qRed(p[x]) - qRed(q[x])),
                qMax(qAbs(qGreen(p[x]) - qGreen(q[x])), qAbs(qBlue(p[x]) - qBlue(q[x]))));
            if (d > largest) {
                largest = d;
                *where = QPoint(x, y);
            }
        }
    }
    return largest;
}

} // namespace

Q_DECLARE_METATYPE(View)

class tst_DragRepaint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragStepsShowTheScene_data();
    void dragStepsShowTheScene();
};

void tst_DragRepaint::dragStepsShowTheScene_data()
{
    QTest::addColumn<int>("modeType");
    QTest::addColumn<int>("figureType");
    QTest::addColumn<View>("view");
    QTest::addColumn<QString>("styleSheet");
    // The drag, from the picture's centre, in view pixels.
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QList<QPoint>>("ends");

    const QList<QPoint> inside = { { 300, 160 }, { 312, 168 }, { 260, 120 }, { 330, 190 }, { 300, 160 } };
    const QList<QPoint> overEdge = { { 300, 160 }, { 420, 250 }, { 560, 330 }, { 430, 260 }, { 250, 140 } };
    const QList<QPoint> backwards = { { -200, -120 }, { -330, -200 }, { -420, -260 }, { -150, -90 } };
    // By ModeType: the path figure tool's circle 19, the figure tool 29; figure types: star 23,
    // wave line 32, rectangle 15.
    QTest::newRow("circle within the picture") << 19 << -1 << View::Plain << QString() << QPoint(-250, -150) << inside;
    QTest::newRow("star within the picture") << 29 << 23 << View::Plain << QString() << QPoint(-250, -150) << inside;
    QTest::newRow("wave line onto the margin") << 29 << 32 << View::Plain << QString() << QPoint(-100, -60) << overEdge;
    QTest::newRow("circle onto the styled margin")
        << 19 << -1 << View::Plain << QStringLiteral("background-color:rgb(105,105,105)") << QPoint(-100, -60)
        << overEdge;
    QTest::newRow("rectangle dragged back, turned view")
        << 29 << 15 << View::Turned << QString() << QPoint(100, 60) << backwards;
    QTest::newRow("star onto the margin, zoomed out view")
        << 29 << 23 << View::Zoomed << QString() << QPoint(-100, -60) << overEdge;
    QTest::newRow("circle over a translucent picture")
        << 19 << -1 << View::TranslucentPicture << QString() << QPoint(-250, -150) << inside;
}

void tst_DragRepaint::dragStepsShowTheScene()
{
    QFETCH(int, modeType);
    QFETCH(int, figureType);
    QFETCH(View, view);
    QFETCH(QString, styleSheet);
    QFETCH(QPoint, from);
    QFETCH(QList<QPoint>, ends);

    BoardFixture f;
    if (!styleSheet.isEmpty())
        f.board->setStyleSheet(styleSheet);
    if (view == View::Turned)
        f.board->rotateBy(90);
    else if (view == View::Zoomed)
        f.board->zoomBy(0.77);
    if (view == View::TranslucentPicture) {
        QImage frame(1920, 1080, QImage::Format_ARGB32);
        frame.fill(QColor(40, 200, 60, 120));
        f.board->setPictureImage(frame);
    }
    // Strokes across the picture and out onto the margin, under the drag.
    const QPointF centre = f.board->mapToScene(f.pictureCentre());
    for (int i = 0; i < 12; ++i) {
        const QPointF at = centre + QPointF(-500 + 85 * i, -330 + 40 * (i % 5));
        auto* stroke = new IPencilPathElement;
        strokeThrough(stroke, { at, at + QPointF(60, 180), at + QPointF(140, 90), at + QPointF(220, 420) }, 9,
            QColor(200, 30, 30));
        f.slide->addElement(stroke, false);
    }
    f.board->setModeType(modeType);
    if (figureType >= 0)
        static_cast<IFigureMode*>(f.board->modeManager()->modes().figure)->setFigureType(figureType);

    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.board->viewport()->repaint();
    QVERIFY2(!kept(f).isNull(), "the backing store is not an image");

    const QColor background = styleSheet.isEmpty()
        ? f.board->viewport()->palette().color(f.board->viewport()->backgroundRole())
        : QColor(105, 105, 105);
    const QPoint press = f.pictureCentre() + from;
    QPoint where;
    int difference = 0;
    // Repaints come from the event loop (the sharp redraw after a zoom a little later): the kept
    // pixels must come to match, and stale ones never do.
    const auto showsTheScene = [&] {
        difference = largestDifference(kept(f), afresh(f, background), &where);
        return difference <= 3;
    };
    const auto failure = [&](const QString& when) {
        return qPrintable(QStringLiteral("%1: the view differs from the scene by %2 at (%3, %4)")
                              .arg(when)
                              .arg(difference)
                              .arg(where.x())
                              .arg(where.y()));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(showsTheScene(), failure(QStringLiteral("before the drag")), 5000);
    f.mouse(QEvent::MouseButtonPress, press);
    for (int i = 0; i < ends.size(); ++i) {
        f.mouse(QEvent::MouseMove, f.pictureCentre() + ends.at(i), Qt::NoButton);
        QTRY_VERIFY2_WITH_TIMEOUT(showsTheScene(), failure(QStringLiteral("step %1").arg(i + 1)), 5000);
    }
    f.mouse(QEvent::MouseButtonRelease, f.pictureCentre() + ends.last(), Qt::LeftButton, Qt::NoButton);
    QTRY_VERIFY2_WITH_TIMEOUT(showsTheScene(), failure(QStringLiteral("release")), 5000);
}

QTEST_MAIN(tst_DragRepaint)
#include "tst_dragrepaint.moc"
