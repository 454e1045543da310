#include "ClockedWait.h"
#include "ScreenSearch.h"
#include "SimulatedPageText.h"
#include "WirelessSession.h"
#include "X11Tools.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QtTest>

using e2e::grabScreen;
using e2e::keepShot;
using x11::tool;

namespace {

// The largest run of indices whose count reaches `least`.
QPair<int, int> longestRun(const QVector<int>& counts, int least)
{
    QPair<int, int> best(-1, -2);
    int start = -1;
    for (int i = 0; i <= counts.size(); ++i) {
        const bool in = i < counts.size() && counts.at(i) >= least;
        if (in && start < 0)
            start = i;
        if (!in && start >= 0) {
            if (i - 1 - start > best.second - best.first)
                best = { start, i - 1 };
            start = -1;
        }
    }
    return best;
}

// The rectangle of a window that appeared between two screens: the widest block of rows and
// columns in which many pixels changed (the live picture changes only a little).
QRect appearedWindow(const QImage& before, const QImage& after, int minimumSide)
{
    QVector<int> rows(after.height());
    QVector<int> columns(after.width());
    for (int y = 0; y < after.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < after.width(); ++x) {
            const bool changed
                = qAbs(qRed(a[x]) - qRed(b[x])) + qAbs(qGreen(a[x]) - qGreen(b[x])) + qAbs(qBlue(a[x]) - qBlue(b[x]))
                > 40;
            if (changed) {
                ++rows[y];
                ++columns[x];
            }
        }
    }
    const QPair<int, int> r = longestRun(rows, minimumSide / 2);
    const QPair<int, int> c = longestRun(columns, minimumSide / 4);
    return QRect(QPoint(c.first, r.first), QPoint(c.second, r.second));
}

// Centres of the light icons along a horizontal strip, right to left.
QList<int> iconColumnsFromRight(const QImage& image, const QRect& strip)
{
    QList<int> centres;
    int runStart = -1;
    int runEnd = -1;
    for (int x = strip.right(); x >= strip.left() - 1; --x) {
        bool bright = false;
        for (int y = strip.top(); x >= strip.left() && y <= strip.bottom() && !bright; ++y)
            bright = qGray(image.pixel(x, y)) > 170;
        if (bright) {
            if (runStart < 0)
                runStart = x;
            runEnd = x;
        } else if (runStart >= 0 && (runEnd - x > 12 || x < strip.left())) {
            centres << (runStart + runEnd) / 2;
            runStart = -1;
        }
    }
    return centres;
}

QStringList titled(const QString& title)
{
    return { QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^%1$").arg(title) };
}

// The visible window titled `title`, once there.
QString windowTitled(const QString& title)
{
    return x11::waitForWindows(titled(title)).value(0);
}

// Types `text` into the focused field of the window titled `title`, then Return.
bool typeInto(const QString& title, const QString& text)
{
    const QString window = windowTitled(title);
    if (window.isEmpty())
        return false;
    tool(
        QStringLiteral("xdotool"), { QStringLiteral("windowactivate"), QStringLiteral("--sync"), window }, x11::waitMs);
    tool(QStringLiteral("xdotool"), { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text },
        x11::waitMs);
    tool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Return") }, x11::waitMs);
    return true;
}

bool holds(const QString& read, const QString& line)
{
    return read.simplified().contains(line, Qt::CaseInsensitive);
}

} // namespace

// The shipped program reads the text of the simulated camera's page: a photo, the OCR button,
// the picture imported and the output named through the real file dialogs, a PDF written.
class OcrEndToEndTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void photographedPageBecomesSearchablePdf();
};

void OcrEndToEndTest::photographedPageBecomesSearchablePdf()
{
    e2e::WirelessSession session;
    session.start();
    if (QTest::currentTestFailed())
        return;
    const QString scratch = session.scratch();

    // The live page fills the middle of the maximised window.
    const auto pageShown = [&] {
        const QImage screen = grabScreen();
        int hits = 0;
        for (int y = 440; y < 640; y += 4) {
            for (int x = 860; x < 1060; x += 4)
                hits += e2e::isPaper(screen.pixel(x, y)) ? 1 : 0;
        }
        return hits > 50 * 50 / 3;
    };
    WAIT_VERIFY(pageShown(), 2 * x11::waitMs);

    // A photo of the page.
    tool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("space") });
    const QDir photos(session.photoFolder());
    QString photo;
    WAIT_VERIFY(
        [&] {
            const QStringList files = photos.entryList(QDir::Files);
            photo = files.isEmpty() ? QString() : photos.filePath(files.first());
            return !photo.isEmpty() && !QImage(photo).isNull();
        }(),
        x11::waitMs);

    // The OCR button is the right-most icon of the camera bar along the bottom.
    const QImage beforeDialog = grabScreen();
    const QList<int> bottomIcons = iconColumnsFromRight(beforeDialog, QRect(960, 1000, 950, 60));
    keepShot(beforeDialog, QStringLiteral("1-main"));
    QVERIFY(!bottomIcons.isEmpty());
    x11::click(QPoint(bottomIcons.first(), 1030));
    QRect dialog;
    WAIT_VERIFY(
        [&] {
            dialog = appearedWindow(beforeDialog, grabScreen(), 400);
            return dialog.width() > 600 && dialog.height() > 400;
        }(),
        x11::waitMs);
    keepShot(grabScreen(), QStringLiteral("2-dialog"));

    // Import File tops the left column, OCR Recognizing ends it.
    x11::click(dialog.topLeft() + QPoint(20 + 60, 50 + 17));
    QVERIFY(typeInto(QStringLiteral("Open Picture"), photo));
    WAIT_VERIFY(x11::findWindows(titled(QStringLiteral("Open Picture"))).isEmpty(), x11::waitMs);
    keepShot(grabScreen(), QStringLiteral("2-imported"));
    x11::click(QPoint(dialog.left() + 20 + 60, dialog.bottom() - 20 - 17));
    const QString target = scratch + QStringLiteral("/page");
    QVERIFY(typeInto(QStringLiteral("Save"), target));

    // The job ends in the success box, centred on the screen; its Ok button is bottom right.
    const bool written
        = QTest::qWaitFor([&] { return QFile::exists(target + QStringLiteral(".pdf")); }, 2 * x11::waitMs);
    keepShot(grabScreen(), QStringLiteral("3-job"));
    QVERIFY2(written, qPrintable(QDir(scratch).entryList().join(' ')));
    // The file is there while the progress window still shows, centred and about the box's size:
    // the box is the window with no progress chunk in it and a grey button where its Ok is.
    const QImage mainAgain = beforeDialog;
    const auto isChunk = [](QRgb pixel) {
        return qBlue(pixel) > 180 && qRed(pixel) < 60 && qGreen(pixel) > 120 && qGreen(pixel) < 200;
    };
    const auto isButton = [](QRgb pixel) {
        return qGray(pixel) >= 30 && qAbs(qRed(pixel) - qBlue(pixel)) < 12 && qAbs(qRed(pixel) - qGreen(pixel)) < 12;
    };
    QRect box;
    QPoint ok;
    WAIT_VERIFY(
        [&] {
            const QImage screen = grabScreen();
            box = appearedWindow(mainAgain, screen, 100);
            ok = box.bottomRight() - QPoint(10 + 40, 10 + 15);
            return box.width() > 250 && box.height() > 80 && box.contains(QPoint(960, 540))
                && e2e::share(screen, box, isChunk) == 0.0
                && e2e::share(screen, QRect(ok - QPoint(10, 5), QSize(20, 10)), isButton) > 0.8;
        }(),
        x11::waitMs);
    keepShot(grabScreen(), QStringLiteral("4-box"));
    x11::click(ok);
    WAIT_VERIFY(!appearedWindow(mainAgain, grabScreen(), 100).contains(QPoint(960, 540)), x11::waitMs);

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), { target + QStringLiteral(".pdf"), QStringLiteral("-") });
    QVERIFY(pdftotext.waitForFinished(x11::waitMs));
    const QString read = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const QStringList english = simulatedPageLines().mid(0, 7);
    int found = 0;
    for (const QString& line : english)
        found += holds(read, line) ? 1 : 0;
    QVERIFY2(found >= 5, qPrintable(read));

    // Closing through the title bar's close button ends the program cleanly.
    const QImage screen = grabScreen();
    const QList<int> titleIcons = iconColumnsFromRight(screen, QRect(1700, 4, 215, 32));
    QVERIFY(!titleIcons.isEmpty());
    x11::click(QPoint(titleIcons.first(), 20));
    QVERIFY(session.program().waitForFinished(2 * x11::waitMs));
    QCOMPARE(session.program().exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.program().exitCode(), 0);
    session.stopCamera();
}

QTEST_MAIN(OcrEndToEndTest)
#include "tst_ocrendtoend.moc"
