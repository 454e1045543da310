// The text toolbar on a real X server: the size list and the palette driven by the pointer,
// then a key typed into the element.
#include "../BoardFixture.h"
#include "TextToolBarFixture.h"
#include "X11Tools.h"
#include "app/FontSubstitutions.h"
#include "board/widgets/IColorButton.h"
#include "board/widgets/IColorPalette.h"
#include "board/widgets/IToolButton.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QtTest>

namespace {

// Moves the real pointer onto a widget point and clicks there.
void clickAt(QWidget* widget, const QPoint& point)
{
    const QPoint global = widget->mapToGlobal(point);
    x11::tool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
            QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1") });
}

} // namespace

class TextToolBarWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pointerFormatsAndKeysReachTheElement();
};

void TextToolBarWindowTest::initTestCase()
{
    registerFontSubstitutions();
}

void TextToolBarWindowTest::pointerFormatsAndKeysReachTheElement()
{
    BoardFixture board;
    board.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&board.window));
    TextToolBarFixture text(board.board);
    text.startEditing();
    // Beside the element, as the text frame places it.
    const QPoint elementInView = board.board->mapFromScene(text.element->scenePos());
    text.toolBar->move(elementInView + QPoint(0, 60));
    ITextElementToolBar* bar = text.toolBar;
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 5000);

    // A size from the box's list.
    QComboBox* sizes = bar->sizeComboBox();
    clickAt(sizes, sizes->rect().center());
    QAbstractItemView* list = sizes->view();
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 5000);
    const QModelIndex item = sizes->model()->index(sizes->findText(QStringLiteral("28")), 0);
    list->scrollTo(item);
    QTRY_VERIFY_WITH_TIMEOUT(list->viewport()->rect().contains(list->visualRect(item)), 5000);
    clickAt(list->viewport(), list->visualRect(item).center());
    QTRY_COMPARE_WITH_TIMEOUT(text.element->font().pointSize(), 28, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), 5000);
    QCOMPARE(sizes->currentText(), QStringLiteral("28"));

    // A colour from the palette.
    IToolButton* colour = bar->button(QStringLiteral("color"));
    clickAt(colour, colour->rect().center());
    IColorPalette* palette = bar->colorPalette();
    QTRY_VERIFY_WITH_TIMEOUT(palette->isVisible(), 5000);
    IColorButton* red = palette->buttons().at(1);
    clickAt(red, red->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(text.element->defaultTextColor(), QColor(Qt::red), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(palette->isHidden(), 5000);

    // The next key lands in the element.
    QVERIFY(text.element->isEditing());
    x11::tool(
        QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("x") });
    QTRY_COMPARE_WITH_TIMEOUT(text.element->toPlainText().count(QLatin1Char('x')), 1, 5000);
    QCOMPARE(text.element->toPlainText().size(), 6);
}

QTEST_MAIN(TextToolBarWindowTest)
#include "tst_texttoolbarwindow.moc"
