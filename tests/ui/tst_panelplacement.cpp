/*
 * Table tests for the two pop-up placement helpers: each row gives the button's position, the
 * panel size, the UI scale and, for the camera bar, a gap, along with the top-left corner the
 * panel must get.
 */
#include "ui/kit/PanelPlacement.h"

#include <QtTest>

class PanelPlacementTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cameraBarPanel_data();
    void cameraBarPanel();
    void boardBarPanel_data();
    void boardBarPanel();
};

void PanelPlacementTest::cameraBarPanel_data()
{
    QTest::addColumn<QPoint>("button");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QPoint>("expected");
    // In this row the expected y of 669 is 980 - 301 - 10, which is the button's y less the panel
    // height and the gap.
    QTest::newRow("scale 1") << QPoint(700, 980) << QSize(200, 301) << 1.0 << 10 << QPoint(642, 669);
    QTest::newRow("odd width halves down") << QPoint(700, 980) << QSize(201, 300) << 1.0 << 10 << QPoint(642, 670);
    // At a scale of 4/3 the row's numbers fit a gap scaled to 13.33 whose fraction is dropped:
    // 1300 - 120 - 13.33 gives 1166.
    QTest::newRow("scale 4/3 truncates") << QPoint(900, 1300) << QSize(260, 120) << 4.0 / 3 << 10 << QPoint(826, 1166);
    QTest::newRow("a larger gap") << QPoint(700, 980) << QSize(200, 300) << 1.0 << 30 << QPoint(642, 650);
}

void PanelPlacementTest::cameraBarPanel()
{
    QFETCH(QPoint, button);
    QFETCH(QSize, size);
    QFETCH(double, scale);
    QFETCH(int, gap);
    QFETCH(QPoint, expected);
    QCOMPARE(cameraBarPanelPos(button, size, scale, gap), expected);
}

void PanelPlacementTest::boardBarPanel_data()
{
    QTest::addColumn<QPoint>("button");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("scale 1") << QPoint(1860, 300) << QSize(260, 121) << 1.0 << QPoint(1590, 265);
    // Likewise 2480 - 346 - 13.33 is 2120.67, and the row expects the truncated 2120.
    QTest::newRow("scale 4/3 truncates") << QPoint(2480, 400) << QSize(346, 160) << 4.0 / 3 << QPoint(2120, 353);
}

void PanelPlacementTest::boardBarPanel()
{
    QFETCH(QPoint, button);
    QFETCH(QSize, size);
    QFETCH(double, scale);
    QFETCH(QPoint, expected);
    QCOMPARE(boardBarPanelPos(button, size, scale), expected);
}

QTEST_APPLESS_MAIN(PanelPlacementTest)
#include "tst_panelplacement.moc"
