/*
 * Tests of ISlide, each building a fresh slide, filling it with elements from TestElements.h and
 * checking the results through the element list, each element's graphics item and QSignalSpy
 * records. The second argument to addElement, addElements, removeElement and removeElements is the
 * silent flag: the spies show that true suppresses the added announcement and false sends one.
 * Several tests add silently before creating their spies, so the spies record only the step under
 * test. Removed elements stay alive, so each test destroys or deletes what it took off the page.
 */
#include "TestElements.h"

#include "board/IBoard.h"
#include "board/IBoardException.h"
#include "board/ISceneElementFrame.h"
#include "board/ISlide.h"

#include <QGraphicsView>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using BulkRemoval = std::function<QSet<QGraphicsItem*>(ISlide&)>;
// Registering the std::function type lets a removal call be a column of the bulkRemoval data
// table; the IElement pointer is registered for the same reason.
Q_DECLARE_METATYPE(BulkRemoval)
Q_DECLARE_METATYPE(IElement*)

namespace {

// Builds a test element of the given family and sets its z order and lock before it reaches a
// slide, because the slide reads both when the element is added or removed.
IElement* elementAt(double zOrder, const QString& family = QStringLiteral("path"), bool locked = false)
{
    IElement* element = createTestElement(family);
    element->setZOrder(zOrder);
    element->setLocked(locked);
    return element;
}

// Reads back the user data that fillMixedPage stores, so an announced list can be compared with a
// list of names, order included.
QStringList familiesOf(const QList<IElement*>& elements)
{
    QStringList families;
    for (IElement* element : elements)
        families << element->property(IElement::KeyUserData).toString();
    return families;
}

// A page holding one unlocked and one locked element of each family that the bulk removals
// tell apart; each element carries its name as user data.
QList<IElement*> fillMixedPage(ISlide& slide)
{
    // Eight elements result: path, text, ink and figure in that order, each unlocked and then
    // locked.
    QList<IElement*> added;
    const QList<QPair<QString, int>> kinds {
        { QStringLiteral("path"), IElement::PathItem },
        { QStringLiteral("text"), IElement::TextItem },
        { QStringLiteral("ink"), IElement::InkItem },
        { QStringLiteral("figure"), IElement::FigureItem },
    };
    for (const auto& kind : kinds) {
        for (bool locked : { false, true }) {
            // The ink family is a TestGroupElement and the figure family a TestShapeElement; only
            // path and text come from createTestElement.
            IElement* element = kind.first == QLatin1String("ink") ? static_cast<IElement*>(new TestGroupElement)
                : kind.first == QLatin1String("figure")            ? new TestShapeElement
                                                                   : createTestElement(kind.first);
            element->setLocked(locked);
            element->setUserData(kind.first + (locked ? QStringLiteral("-locked") : QString()));
            // Added silently, and before the spies in bulkRemoval exist, so those spies see only
            // the removal.
            slide.addElement(element, true);
            added << element;
        }
    }
    return added;
}

} // namespace

class SlideTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void newSlide();
    void elementGoesAboveItsOwnZOrder_data();
    void elementGoesAboveItsOwnZOrder();
    void topZOrderTruncatesTheLargest();
    void addingAnnouncesUnlessSilent();
    void removingALockedElementKeepsItButAnnounces();
    void removedElementIsNotDestroyed();
    void nullElementsAreRefusedBeforeAnyChange();
    void bulkRemoval_data();
    void bulkRemoval();
    void bulkRemovalOfLockedOnlyEmitsNothing();
    void textFrameIsMadeOnceAndOnlyForAShownPage();
};

void SlideTest::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariants, and value<QList<IElement*>>() on them needs
    // this type registered first.
    qRegisterMetaType<QList<IElement*>>();
}

void SlideTest::newSlide()
{
    ISlide slide;
    // The id must be non-empty and must carry no braces, and a second slide gets a different id.
    QVERIFY(!slide.id().isEmpty());
    QVERIFY(!slide.id().contains('{') && !slide.id().contains('}'));
    QVERIFY(ISlide().id() != slide.id());
    QCOMPARE(slide.viewScale(), 1.0);
    QVERIFY(slide.viewMatrix().isIdentity());
    QVERIFY(slide.elements().isEmpty());
    // An empty slide reports -9000000 as its top z order.
    QCOMPARE(slide.topZOrder(), -9000000);
}

void SlideTest::elementGoesAboveItsOwnZOrder_data()
{
    QTest::addColumn<double>("zOrder");
    QTest::addColumn<double>("placed");

    // Placed is the element's own z order plus 0.01. For example, -3 becomes -2.99 even though an
    // element at 100 is already on the page.
    QTest::newRow("new element") << 0.0 << 0.01;
    QTest::newRow("high element") << 5000.0 << 5000.01;
    QTest::newRow("below zero") << -3.0 << -2.99;
}

void SlideTest::elementGoesAboveItsOwnZOrder()
{
    QFETCH(double, zOrder);
    QFETCH(double, placed);

    ISlide slide;
    slide.addElement(elementAt(100), false);
    IElement* element = elementAt(zOrder);
    slide.addElement(element, false);

    // Only the element's own z order counts, not what lies on the page already.
    QVERIFY(qFuzzyCompare(element->zOrder(), placed));
    QVERIFY(qFuzzyCompare(itemOf(element)->zValue(), placed));
    // topZ follows the element just added, not the largest z on the page, which is still 100.
    QVERIFY(qFuzzyCompare(slide.topZ(), placed));
    QCOMPARE(itemOf(element)->scene(), &slide);
    QCOMPARE(slide.elements().last(), element);
}

// 3.89 truncates to 3. Once it is removed, -2.51 gives -2, not -3, so the conversion cuts toward
// zero rather than rounding down.
void SlideTest::topZOrderTruncatesTheLargest()
{
    ISlide slide;
    IElement* high = elementAt(3.89);
    slide.addElement(high, true);
    slide.addElement(elementAt(-2.51), true);
    QCOMPARE(slide.topZOrder(), 3);

    slide.removeElement(high, true);
    QCOMPARE(slide.topZOrder(), -2);
    QCOMPARE(slide.topZ(), -2.0);
    // removeElement leaves the element alive, so the test frees it itself.
    destroyTestElement(high);
}

void SlideTest::addingAnnouncesUnlessSilent()
{
    ISlide slide;
    QSignalSpy added(&slide, &ISlide::sgElementsAddedEvent);
    QSignalSpy changed(&slide, &ISlide::sgSlideChangedEvent);

    // A silent add still counts as a slide change but sends no added signal.
    slide.addElement(elementAt(0), true);
    QCOMPARE(added.count(), 0);
    QCOMPARE(changed.count(), 1);

    IElement* one = elementAt(0);
    slide.addElement(one, false);
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.last().at(0).toString(), slide.id());
    // The added signal carries the slide id and then the list of elements added by that one call.
    QCOMPARE(added.last().at(1).value<QList<IElement*>>(), QList<IElement*> { one });

    const QList<IElement*> two { elementAt(0), elementAt(1) };
    // addElements sends a single added signal for the whole list. The change count reaches 3
    // because each of the three add calls counts once.
    slide.addElements(two, false);
    QCOMPARE(added.count(), 2);
    QCOMPARE(added.last().at(1).value<QList<IElement*>>(), two);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(slide.elements().size(), 4);
}

void SlideTest::removingALockedElementKeepsItButAnnounces()
{
    ISlide slide;
    IElement* locked = elementAt(0, QStringLiteral("path"), true);
    slide.addElement(locked, true);
    QSignalSpy removed(&slide, &ISlide::sgElementsRemovedEvent);
    QSignalSpy changed(&slide, &ISlide::sgSlideChangedEvent);

    // A locked element stays on the page and in the scene, yet the removed signal still names it
    // and the slide change is still sent.
    slide.removeElement(locked, false);

    QVERIFY(slide.containsElement(locked));
    QCOMPARE(itemOf(locked)->scene(), &slide);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.last().at(1).value<QList<IElement*>>(), QList<IElement*> { locked });
    QCOMPARE(changed.count(), 1);
}

void SlideTest::removedElementIsNotDestroyed()
{
    ISlide slide;
    IElement* element = elementAt(0);
    slide.addElement(element, false);
    // Removal takes the item out of the scene and the item list but does not delete it.
    slide.removeElements(QList<IElement*> { element }, false);

    QVERIFY(!slide.containsElement(element));
    QCOMPARE(itemOf(element)->scene(), nullptr);
    QVERIFY(!slide.items().contains(itemOf(element)));
    destroyTestElement(element);
}

void SlideTest::nullElementsAreRefusedBeforeAnyChange()
{
    ISlide slide;
    IElement* kept = elementAt(0);
    slide.addElement(kept, true);
    QSignalSpy changed(&slide, &ISlide::sgSlideChangedEvent);
    IElement* fresh = elementAt(1);

    // Each call throws on a null anywhere in its list. The checks below show that nothing changed
    // before the throw: fresh never joined the scene, kept is still present and no change was
    // announced.
    QVERIFY_EXCEPTION_THROWN(slide.addElement(nullptr, false), IBoardException);
    QVERIFY_EXCEPTION_THROWN(slide.addElements({ fresh, nullptr }, false), IBoardException);
    QVERIFY_EXCEPTION_THROWN(slide.removeElements({ kept, nullptr }, false), IBoardException);
    QVERIFY_EXCEPTION_THROWN(slide.removeElement(nullptr, false), IBoardException);
    QVERIFY_EXCEPTION_THROWN(slide.containsElement(nullptr), IBoardException);

    QCOMPARE(slide.elements(), QList<IElement*> { kept });
    QCOMPARE(itemOf(fresh)->scene(), nullptr);
    QCOMPARE(changed.count(), 0);
    destroyTestElement(fresh);
}

void SlideTest::bulkRemoval_data()
{
    QTest::addColumn<BulkRemoval>("removal");
    QTest::addColumn<QStringList>("removed");

    // Locked elements survive every removal. removeInkElements takes paths, ink and figures but
    // leaves text, and the expected names follow the order of addition.
    QTest::newRow("all") << BulkRemoval([](ISlide& s) { return s.removeAllElements(); })
                         << QStringList { "path", "text", "ink", "figure" };
    QTest::newRow("ink, figures and paths")
        << BulkRemoval([](ISlide& s) { return s.removeInkElements(); }) << QStringList { "path", "ink", "figure" };
    QTest::newRow("paths and text") << BulkRemoval([](ISlide& s) { return s.removePathAndTextElements(); })
                                    << QStringList { "path", "text" };
}

void SlideTest::bulkRemoval()
{
    QFETCH(BulkRemoval, removal);
    QFETCH(QStringList, removed);

    ISlide slide;
    const QList<IElement*> all = fillMixedPage(slide);
    QSignalSpy removedSpy(&slide, &ISlide::sgElementsRemovedEvent);
    QSignalSpy changed(&slide, &ISlide::sgSlideChangedEvent);

    // Returns the graphics items taken off the page; ownership passes to the caller, which deletes
    // them at the end.
    const QSet<QGraphicsItem*> taken = removal(slide);

    QCOMPARE(removedSpy.count(), 1);
    // A bulk removal sends exactly one removed signal and, unlike the single calls, no
    // slide-changed signal.
    QCOMPARE(changed.count(), 0);
    const QList<IElement*> announced = removedSpy.first().at(1).value<QList<IElement*>>();
    QCOMPARE(familiesOf(announced), removed);
    QCOMPARE(taken.size(), removed.size());
    for (IElement* element : announced) {
        QVERIFY(taken.contains(itemOf(element)));
        QCOMPARE(itemOf(element)->scene(), nullptr);
    }
    for (IElement* element : all) {
        if (!announced.contains(element))
            QVERIFY(slide.containsElement(element));
    }
    for (QGraphicsItem* item : taken)
        delete item;
}

void SlideTest::bulkRemovalOfLockedOnlyEmitsNothing()
{
    ISlide slide;
    slide.addElement(elementAt(0, QStringLiteral("path"), true), true);
    slide.addElement(elementAt(0, QStringLiteral("text"), true), true);
    QSignalSpy removed(&slide, &ISlide::sgElementsRemovedEvent);

    // With only locked elements present, nothing is taken, the set is empty and no removed signal
    // is sent.
    QVERIFY(slide.removeAllElements().isEmpty());
    QCOMPARE(removed.count(), 0);
    QCOMPARE(slide.elements().size(), 2);
}

void SlideTest::textFrameIsMadeOnceAndOnlyForAShownPage()
{
    ISlide slide;
    // A slide that no board shows has no frame and no items at all.
    QCOMPARE(slide.sceneElementFrame(), nullptr);
    QVERIFY(slide.items().isEmpty());

    IBoard board(0, nullptr);
    // Appending the slide to a board creates the frame; asking a second time returns the same
    // pointer rather than a new one.
    board.appendSlide(&slide, true);
    ISceneElementFrame* frame = slide.sceneElementFrame();
    QVERIFY(frame);
    QCOMPARE(slide.sceneElementFrame(), frame);
    // The frame and its handle buttons, which are its children.
    QList<QGraphicsItem*> topLevel;
    for (QGraphicsItem* shown : slide.items()) {
        if (!shown->parentItem())
            topLevel << shown;
    }
    // The frame's handle buttons are its children, so the frame is the only top-level item and it
    // starts hidden.
    QCOMPARE(topLevel.size(), 1);
    QGraphicsItem* item = topLevel.first();
    QCOMPARE(item->type(), int(IElement::TextFrameItem));
    QVERIFY(!item->isVisible());
    QVERIFY(!frame->isFrameVisible());
    // Detaches the slide from the board before the two locals are destroyed.
    board.setScene(nullptr);
}

QTEST_MAIN(SlideTest)
#include "tst_slide.moc"
