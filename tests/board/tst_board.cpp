/*
 * Exercises IBoard through BoardFixture, which supplies a board, its first slide f.slide and the
 * camera picture item f.picture. The slide tests change the slide list with append, insert, goto,
 * delete and clear. They check that the picture item sits in the current slide's scene, that
 * before and after signals fire in pairs, and that bad slide requests throw IBoardException
 * without changing anything. The view tests check centring with margins, rotation, zoom notices
 * and fit to screen against geometry worked out from the primary screen. The last tests cover
 * which items renderAnnotations draws and which frame a selection goes to.
 */
#include "BoardFixture.h"
#include "TestElements.h"

#include "board/IBoardException.h"
#include "board/IBoardState.h"
#include "board/ICommonElementFrame.h"
#include "board/IElementFrame.h"
#include "board/ISceneElementFrame.h"
#include "ui/kit/ITimeMsgBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainterPath>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

// Lets QSignalSpy store and return ISlide* arguments as QVariant values; initTestCase also
// registers the type at run time.
Q_DECLARE_METATYPE(ISlide*)

namespace {

// An item of the element frame's own group type: it stays in photos.
class FrameGroupStandIn : public QGraphicsRectItem
{
public:
    using QGraphicsRectItem::QGraphicsRectItem;
    // Reports the frame group item type, which renderAnnotations keeps: the yellow rectangle must
    // show in the rendered image although it is not an element.
    int type() const override { return IElement::FrameGroupItem; }
};

// Reads the text of the first label inside the board's ITimeMsgBox, or returns an empty string
// when either is missing.
QString noticeText(IBoard* board)
{
    auto* notice = board->findChild<ITimeMsgBox*>();
    auto* label = notice ? notice->findChild<QLabel*>() : nullptr;
    return label ? label->text() : QString();
}

// Each entry is compared with a tolerance because sine and cosine of repeated 90 degree turns
// leave tiny residues. Zero entries need qFuzzyIsNull, since qFuzzyCompare never matches against
// 0.
bool isIdentity(const QTransform& t)
{
    return qFuzzyCompare(t.m11(), 1.0) && qFuzzyIsNull(t.m12()) && qFuzzyIsNull(t.m21()) && qFuzzyCompare(t.m22(), 1.0)
        && qFuzzyIsNull(t.dx()) && qFuzzyIsNull(t.dy());
}

// There is no pen, so the fill covers exactly the rectangle and inner pixels keep the exact
// colour.
TestPathElement* filledSquare(const QRectF& rect, const QColor& color)
{
    auto* element = new TestPathElement;
    QPainterPath path;
    path.addRect(rect);
    element->setPath(path);
    element->setBrush(color);
    element->setPen(Qt::NoPen);
    return element;
}

} // namespace

class BoardTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startsInSelectModeWithTheBoardDrawingState();
    void pictureFollowsTheCurrentSlide();
    void deletingTheOnlySlideLeavesANewOne();
    void deletingTheCurrentSlideMovesToANeighbour();
    void clearingLeavesOneEmptySlide();
    void slideRefusals();
    void insertAnnouncesCurrentAndTargetIndex();
    void pictureIsCentredInTheBoardArea();
    void rotatingFourTimesComesBackToIdentity();
    void zoomNoticeText_data();
    void zoomNoticeText();
    void fitToScreenTwiceRestoresTheView_data();
    void fitToScreenTwiceRestoresTheView();
    void renderAnnotationsDrawsOnlyElements();
    void selectionGoesToTheMatchingFrame();
    void installedElementFrameIsUsed();
};

void BoardTest::initTestCase()
{
    qRegisterMetaType<ISlide*>();
}

void BoardTest::startsInSelectModeWithTheBoardDrawingState()
{
    BoardFixture f;
    // Mode 1 is select mode, as the other tests' data rows name it.
    QCOMPARE(f.board->modeType(), 1);
    IBoardState* state = f.board->boardState();
    QCOMPARE(state->inkOpacity(), 255);
    QCOMPARE(state->inkThickness(), 5.0);
    QCOMPARE(state->inkColor(), QColor(Qt::red));
    QCOMPARE(state->pointEraserSize(), QSizeF(100, 100));
    QCOMPARE(state->figureForeground(), QColor(Qt::black));
    QCOMPARE(state->figureThickness(), 5);
    QCOMPARE(state->figureBackground(), QColor(Qt::blue));
    QCOMPARE(f.board->rotation(), 0);
    auto* notice = f.board->findChild<ITimeMsgBox*>();
    QVERIFY(notice);
    QVERIFY(!notice->isVisible());
}

void BoardTest::pictureFollowsTheCurrentSlide()
{
    BoardFixture f;
    auto* second = new ISlide(nullptr);
    QSignalSpy before(f.board, &IBoard::sgBeforeSlideChanged);
    QSignalSpy after(f.board, &IBoard::sgAfterSlideChanged);

    // The second argument makes the appended slide current, which moves the picture item into its
    // scene.
    f.board->appendSlide(second, true);
    QCOMPARE(f.board->currentSlide(), second);
    QCOMPARE(f.board->scene(), second);
    QCOMPARE(f.picture->scene(), second);
    QVERIFY(!f.slide->items().contains(f.picture));

    f.board->gotoSlide(0);
    QCOMPARE(f.picture->scene(), f.slide);
    f.board->nextSlide();
    QCOMPARE(f.picture->scene(), second);
    // The board is already on the last slide, so this nextSlide changes nothing and emits no
    // signal. The three signal pairs come from the append, gotoSlide(0) and the first nextSlide.
    f.board->nextSlide();
    QCOMPARE(f.board->currentSlide(), second);
    QCOMPARE(before.count(), 3);
    QCOMPARE(after.count(), 3);
}

void BoardTest::deletingTheOnlySlideLeavesANewOne()
{
    BoardFixture f;
    QSignalSpy beforeDelete(f.board, &IBoard::sgBeforeSlideDelete);
    QSignalSpy afterDelete(f.board, &IBoard::sgAfterSlideDelete);

    // The board never stays without slides: deleting the last one creates a fresh empty slide and
    // moves the picture into it.
    f.board->deleteSlide(0);

    QCOMPARE(f.board->slideCount(), 1);
    ISlide* fresh = f.board->currentSlide();
    QVERIFY(fresh != f.slide);
    QVERIFY(fresh->elements().isEmpty());
    QCOMPARE(f.picture->scene(), fresh);
    QCOMPARE(beforeDelete.count(), 1);
    QCOMPARE(afterDelete.count(), 1);
    // The after signal carries the removed slide.
    QCOMPARE(afterDelete.first().at(0).value<ISlide*>(), f.slide);
    // The board hands the slide out instead of destroying it.
    QCOMPARE(f.slide->id().isEmpty(), false);
}

void BoardTest::deletingTheCurrentSlideMovesToANeighbour()
{
    BoardFixture f;
    auto* second = new ISlide(nullptr);
    auto* third = new ISlide(nullptr);
    f.board->appendSlide(second, false);
    f.board->appendSlide(third, false);

    // Deleting the current first slide moves to the slide that follows it. Deleting the current
    // last slide below moves back to the one before it.
    f.board->deleteSlide(0);
    QCOMPARE(f.board->currentSlide(), second);
    QCOMPARE(f.picture->scene(), second);

    f.board->gotoSlide(third);
    f.board->deleteSlide(third);
    QCOMPARE(f.board->currentSlide(), second);
    QCOMPARE(f.board->slides(), QList<ISlide*> { second });
    QCOMPARE(f.picture->scene(), second);
}

void BoardTest::clearingLeavesOneEmptySlide()
{
    BoardFixture f;
    // Puts one element on the first slide and adds a second, empty slide; clearing must replace
    // both with one new slide.
    f.slide->addElement(new TestPathElement, false);
    f.board->appendSlide(new ISlide(nullptr), false);
    QSignalSpy cleared(f.board, &IBoard::sgAfterBoardClear);

    f.board->clearBoard();

    QCOMPARE(f.board->slideCount(), 1);
    ISlide* fresh = f.board->currentSlide();
    QVERIFY(fresh != f.slide);
    QVERIFY(fresh->elements().isEmpty());
    QCOMPARE(f.picture->scene(), fresh);
    QCOMPARE(f.removed.size(), 2);
    QCOMPARE(cleared.count(), 1);
}

void BoardTest::slideRefusals()
{
    BoardFixture f;
    // The try block also checks the message text, which QVERIFY_EXCEPTION_THROWN cannot do.
    try {
        f.board->gotoSlide(1);
        QFAIL("gotoSlide(1) of one slide went through");
    } catch (const IBoardException& e) {
        QCOMPARE(e.message(), QStringLiteral("slide not exist"));
    }
    QVERIFY_EXCEPTION_THROWN(f.board->gotoSlide(-1), IBoardException);
    QVERIFY_EXCEPTION_THROWN(f.board->setCurrentSlide(nullptr), IBoardException);
    QVERIFY_EXCEPTION_THROWN(f.board->insertSlide(nullptr, 0, true), IBoardException);
    QVERIFY_EXCEPTION_THROWN(f.board->indexOfSlide(nullptr), IBoardException);
    // This slide was never added to the board, so every call that names it must throw.
    ISlide stranger;
    QVERIFY_EXCEPTION_THROWN(f.board->deleteSlide(&stranger), IBoardException);
    QVERIFY_EXCEPTION_THROWN(f.board->gotoSlide(&stranger), IBoardException);
    QVERIFY_EXCEPTION_THROWN(f.board->insertSlide(&stranger, 5, false), IBoardException);
    // No refused call changed the list or the current slide. slideAt reports an out-of-range index
    // with nullptr instead of throwing.
    QCOMPARE(f.board->slides(), QList<ISlide*> { f.slide });
    QCOMPARE(f.board->currentSlide(), f.slide);
    QCOMPARE(f.board->slideAt(3), nullptr);
}

void BoardTest::insertAnnouncesCurrentAndTargetIndex()
{
    BoardFixture f;
    QSignalSpy before(f.board, &IBoard::sgBeforeSlideInsert);
    QSignalSpy after(f.board, &IBoard::sgAfterSlideInsert);
    auto* first = new ISlide(nullptr);

    // Inserts at index 0 without making the slide current. Both signals carry the current index
    // and the target index, here 0 and 0, and the old slide moves to index 1.
    f.board->insertSlide(first, 0, false);

    QCOMPARE(before.count(), 1);
    QCOMPARE(before.first(), (QList<QVariant> { 0, 0 }));
    QCOMPARE(after.first(), (QList<QVariant> { 0, 0 }));
    QCOMPARE(f.board->slides(), (QList<ISlide*> { first, f.slide }));
    QCOMPARE(f.board->indexOfSlide(f.slide), 1);
    QCOMPARE(f.board->slideById(first->id()), first);
}

void BoardTest::pictureIsCentredInTheBoardArea()
{
    BoardFixture f;
    // A tolerance of 2 px absorbs rounding between scene and view coordinates.
    const QPoint viewCentre = f.board->viewport()->rect().center();
    QVERIFY((f.pictureCentre() - viewCentre).manhattanLength() <= 2);

    // Margins shift the picture by half their difference.
    f.board->setMargins(10, 200, 60, 40, 100);
    // With these margins the expected centre moves right by (200-60)/2 = 70 px and up by half of
    // (task bar height - 40 + 100). With no task bar that is 30 px up. The first margin argument
    // does not enter the formula.
    f.board->centerPicture();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The task bar height is what the primary screen loses between its full geometry and its
    // available geometry.
    const int taskBar = screen->geometry().height() - screen->availableGeometry().height();
    const QPoint expected = viewCentre + QPoint((200 - 60) / 2, -(taskBar - 40 + 100) / 2);
    QVERIFY2((f.pictureCentre() - expected).manhattanLength() <= 2,
        qPrintable(QStringLiteral("picture centre %1,%2").arg(f.pictureCentre().x()).arg(f.pictureCentre().y())));

    // A frame of a new size re-centres the picture; one of the same size leaves the view.
    f.board->translateBy(50, 0);
    // After a 50 px pan, a camera frame of the size already shown keeps the panned position.
    const QPoint moved = f.pictureCentre();
    f.board->setPictureImage(BoardFixture::cameraFrame(QSize(1920, 1080), Qt::green));
    QCOMPARE(f.pictureCentre(), moved);
    // A 1080×1080 frame is a new size; it is shown as a 540×540 item and puts the picture back at
    // the centre computed from the margins.
    f.board->setPictureImage(BoardFixture::cameraFrame(QSize(1080, 1080), Qt::green));
    QCOMPARE(f.picture->boundingRect(), QRectF(0, 0, 540, 540));
    QVERIFY((f.pictureCentre() - expected).manhattanLength() <= 2);
}

void BoardTest::rotatingFourTimesComesBackToIdentity()
{
    BoardFixture f;
    // Each turn adds 90 degrees and the rotation wraps back to 0 after the fourth turn, with the
    // picture centred after every turn.
    const QList<int> rotations { 90, 180, 270, 0 };
    for (int expected : rotations) {
        f.board->rotateBy(90);
        QCOMPARE(f.board->rotation(), expected);
        QVERIFY((f.pictureCentre() - f.board->viewport()->rect().center()).manhattanLength() <= 2);
    }
    QVERIFY(isIdentity(f.board->transform()));
    QCOMPARE(f.board->scaleFactor(), 1.0);

    // Rotation keeps the zoom, so the scale stays 2 after a turn.
    f.board->zoomBy(2);
    f.board->rotateBy(90);
    QCOMPARE(f.board->scaleFactor(), 2.0);
}

void BoardTest::zoomNoticeText_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QList<double>>("zooms");
    QTest::addColumn<QString>("text");

    // With an area the size of the camera frame, the notice shows the scale as a percentage; two
    // 1.1 steps give 1.21, shown as 121%.
    QTest::newRow("area as large as the camera") << QSizeF(1920, 1080) << QList<double> { 1.1 } << "110%";
    QTest::newRow("zoom out") << QSizeF(1920, 1080) << QList<double> { 0.9 } << "90%";
    QTest::newRow("twice in") << QSizeF(1920, 1080) << QList<double> { 1.1, 1.1 } << "121%";
    // 1536×864 is 0.8 of 1920×1080, so a reset view shows 80%.
    QTest::newRow("smaller area, reset") << QSizeF(1536, 864) << QList<double> {} << "80%";
}

void BoardTest::zoomNoticeText()
{
    QFETCH(QSizeF, area);
    QFETCH(QList<double>, zooms);
    QFETCH(QString, text);

    BoardFixture f;
    f.board->setBoardAreaSize(area);
    for (double zoom : zooms)
        f.board->zoomBy(zoom);
    // A row with no zooms resets the view instead, which also shows the notice.
    if (zooms.isEmpty())
        f.board->resetView();

    QCOMPARE(noticeText(f.board), text);
    QVERIFY(f.board->findChild<ITimeMsgBox*>()->isVisible());
}

void BoardTest::fitToScreenTwiceRestoresTheView_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("turns");

    QTest::newRow("reset view") << 1.0 << 0;
    QTest::newRow("zoomed") << 1.1 << 0;
    QTest::newRow("turned") << 1.0 << 1;
    QTest::newRow("zoomed and upside down") << 1.21 << 2;
}

void BoardTest::fitToScreenTwiceRestoresTheView()
{
    QFETCH(double, zoom);
    QFETCH(int, turns);

    BoardFixture f;
    f.board->setMargins(10, 0, 0, 0, 0);
    if (!qFuzzyCompare(zoom, 1.0))
        f.board->zoomBy(zoom);
    for (int i = 0; i < turns; ++i)
        f.board->rotateBy(90);
    f.board->translateBy(30, -20);
    // Saves the scale and the viewport position of the picture's corner before fitting, to compare
    // with the values after the second toggle.
    const double scale = f.board->scaleFactor();
    const QPoint corner = f.viewPointOf(f.picture->pos());
    QSignalSpy fullScreen(f.board, &IBoard::sgIsFullScreen);

    f.board->toggleFitToScreen();
    QVERIFY(f.board->isFitToScreen());
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // 1920×1080 kept in proportion inside 1900×1060 is 1884×1060. Scaled to a 1920×1080 screen
    // that becomes 1919×1080, so the expected fit scale is 1919/1884, about 1.0186.
    const QSize fitted = QSize(1920, 1080).scaled(QSize(1900, 1060), Qt::KeepAspectRatio);
    const double expectedFit = double(fitted.scaled(screen, Qt::KeepAspectRatio).width()) / fitted.width();
    QVERIFY(qAbs(f.board->scaleFactor() - expectedFit) < 1e-9);
    // Fit to screen keeps the rotation.
    QCOMPARE(f.board->rotation(), (turns * 90) % 360);
    QVERIFY((f.pictureCentre() - f.board->viewport()->rect().center()).manhattanLength() <= 2);

    f.board->toggleFitToScreen();
    QVERIFY(!f.board->isFitToScreen());
    QVERIFY(qAbs(f.board->scaleFactor() - scale) < 1e-9);
    QCOMPARE(f.viewPointOf(f.picture->pos()), corner);
    // sgIsFullScreen fires once on entering with true and once on leaving with false.
    QCOMPARE(fullScreen.count(), 2);
    QCOMPARE(fullScreen.at(0).at(0).toBool(), true);
    QCOMPARE(fullScreen.at(1).at(0).toBool(), false);
}

void BoardTest::renderAnnotationsDrawsOnlyElements()
{
    BoardFixture f;
    f.slide->addElement(filledSquare(QRectF(100, 100, 100, 100), Qt::red), false);
    // What is not an annotation: a stray visible item, a hidden one, the text frame.
    auto* stray = new QGraphicsRectItem(300, 100, 100, 100);
    stray->setBrush(Qt::blue);
    f.slide->addItem(stray);
    auto* hidden = new QGraphicsRectItem(300, 300, 100, 100);
    hidden->setVisible(false);
    f.slide->addItem(hidden);
    auto* group = new FrameGroupStandIn(500, 100, 100, 100);
    group->setBrush(Qt::yellow);
    f.slide->addItem(group);
    auto* text = new TestTextElement(QStringLiteral("x"));
    f.slide->addElement(text, false);
    // Selecting the text element shows the scene element frame, which must not appear in the
    // rendered image.
    f.board->selectItem(text, true);
    QVERIFY(f.board->sceneElementFrame()->isFrameVisible());

    // The checked pixels lie at twice the scene coordinates. (300,300) falls in the red square at
    // 100–200 and (1100,300) in the group at 500–600. (700,300) falls on the stray item at
    // 300–400, which must be transparent.
    const QImage image = f.board->renderAnnotations(2, 2);

    QCOMPARE(image.size(), QSize(1920, 1080));
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(QColor(image.pixel(300, 300)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(1100, 300)), QColor(Qt::yellow));
    QCOMPARE(qAlpha(image.pixel(700, 300)), 0);
    QCOMPARE(qAlpha(image.pixel(1800, 1000)), 0);
    // Every seventh pixel in both directions is scanned. Strong green without red would be the
    // camera picture; strong blue without red would be the stray item.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            const QRgb pixel = image.pixel(x, y);
            QVERIFY2(!(qGreen(pixel) > 200 && qRed(pixel) < 50), "camera picture in the annotations");
            QVERIFY2(!(qBlue(pixel) > 200 && qRed(pixel) < 50), "non-element item in the annotations");
        }
    }
    // Rendering leaves the visibility of the picture, the stray and hidden items and the text
    // frame as it found them.
    QVERIFY(f.picture->isVisible());
    QVERIFY(stray->isVisible());
    QVERIFY(!hidden->isVisible());
    QVERIFY(f.board->sceneElementFrame()->isFrameVisible());
}

void BoardTest::selectionGoesToTheMatchingFrame()
{
    BoardFixture f;
    auto* path = new TestPathElement;
    auto* text = new TestTextElement(QStringLiteral("hello"));
    f.slide->addElement(path, false);
    f.slide->addElement(text, false);
    IElementFrame* frame = f.board->elementFrame();
    ISceneElementFrame* textFrame = f.board->sceneElementFrame();
    // The element frame starts hidden.
    QVERIFY(!frame->isVisible());

    f.board->selectItem(path, true);
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->items(), QList<QGraphicsItem*> { path });
    QVERIFY(!textFrame->isFrameVisible());

    // A text element goes to the scene element frame, while the element frame keeps its earlier
    // selection.
    f.board->selectItem(text, true);
    QVERIFY(textFrame->isFrameVisible());
    QCOMPARE(textFrame->item(), static_cast<QGraphicsItem*>(text));
    QCOMPARE(frame->items(), QList<QGraphicsItem*> { path });

    // A null item or an empty list leaves the current selection shown.
    f.board->selectItem(nullptr, true);
    f.board->selectItems({}, true);
    QVERIFY(frame->isVisible());

    // hideFrames hides both frames and empties the element frame.
    f.board->hideFrames();
    QVERIFY(!frame->isVisible());
    QVERIFY(frame->items().isEmpty());
    QVERIFY(!textFrame->isFrameVisible());
}

void BoardTest::installedElementFrameIsUsed()
{
    BoardFixture f;
    auto* frame = new ICommonElementFrame(f.board);
    frame->setFrameVisible(false);
    // The installed frame becomes both the board's element frame and the active frame.
    f.board->setElementFrame(frame);
    QCOMPARE(f.board->elementFrame(), static_cast<IElementFrame*>(frame));
    QCOMPARE(IElementFrame::activeFrame(), static_cast<IAbstractFrame*>(frame));

    // The common frame shows only through a selection.
    frame->setFrameVisible(true);
    // Asking the common frame to show is not enough without a selection.
    QVERIFY(!frame->isVisible());
    auto* path = new TestPathElement;
    f.slide->addElement(path, false);
    f.board->selectItems({ path }, true);
    QVERIFY(frame->isVisible());
    // Deselecting the only selected item hides the frame again.
    f.board->selectItems({ path }, false);
    QVERIFY(!frame->isVisible());
}

QTEST_MAIN(BoardTest)
#include "tst_board.moc"
