/*
 * Drives the OCR button of the real main window from start to finish, with a fake camera behind
 * it. Two rendered text pages are added to the image list and checked. Nested modal answers then
 * fill in the OCR dialog, the save dialog, the progress window and the final message box in turn.
 * Each answerNextModal handler is registered before the action that opens its modal, so the next
 * handler is armed inside the previous one. After the toolbar click returns, the test checks what
 * the handlers captured and reads the written text file, whose pages are separated by form feeds.
 */
#include "FakeCameraFacade.h"
#include "FileDialogAnswer.h"
#include "ModalAnswers.h"
#include "TextPages.h"
#include "ToolButtons.h"

#include "app/IApplication.h"
#include "app/IInstanceTeardown.h"
#include "capture/IImgListWidget.h"
#include "ocr/IOcrFrame.h"
#include "ocr/IOcrProgressBar.h"
#include "ui/ICameraToolBar.h"
#include "ui/MainFrame.h"
#include "ui/kit/IMsgBox.h"

#include <QFileDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Returns the first descendant of type T whose text() equals text exactly, or nullptr when none
// matches.
template<typename T> T* childWithText(QWidget* parent, const QString& text)
{
    for (T* child : parent->findChildren<T*>()) {
        if (child->text() == text)
            return child;
    }
    return nullptr;
}

// Collects the text of every QLabel below widget, in findChildren order, so a dialog's messages
// can be searched or joined for a failure message.
QStringList labelTexts(QWidget* widget)
{
    QStringList texts;
    for (QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

} // namespace

// The OCR button of the running main window, through the real dialogs and windows.
class OcrWindowTest : public QObject
{
    Q_OBJECT
public:
    explicit OcrWindowTest(IApplication& app)
        : app(app)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void checkedPicturesBecomeTextFile();
    void cleanupTestCase();

private:
    IApplication& app;
    MainFrame* frame = nullptr;
    // Temporary directory holding the two page images and the OCR output; QTemporaryDir removes it
    // when the test object is destroyed.
    QTemporaryDir folder;
};

void OcrWindowTest::initTestCase()
{
    QVERIFY(folder.isValid());
    app.startMainWindow();
    frame = app.mainFrame();
    QVERIFY(frame);
    // Waits up to ten seconds for the window to become visible, then for it to be exposed, so
    // later clicks reach a shown window.
    QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
}

void OcrWindowTest::checkedPicturesBecomeTextFile()
{
    const QStringList first { QStringLiteral("The quick brown fox jumps over the lazy dog.") };
    const QStringList second { QStringLiteral("Sphinx of black quartz, judge my vow.") };
    for (const QStringList& lines : { first, second }) {
        // The lines are compared with the first list to name the files page1.png and page2.png.
        const QString path = folder.filePath(QStringLiteral("page%1.png").arg(lines == first ? 1 : 2));
        QVERIFY(textpages::write(path, lines));
        frame->imgListWidget->addImage(QImage(path), path);
    }
    // Checks both added pictures, so the OCR run covers two pages.
    childWithText<QToolButton>(frame->imgListWidget, QStringLiteral("Select All"))->click();
    QCOMPARE(frame->checkedPictures().size(), 2);

    const QString target = folder.filePath(QStringLiteral("pages"));
    QString pageLabel;
    bool progressOnTop = false;
    QStringList finalBox;
    answerNextModal<IOcrFrame>([&](IOcrFrame* dialog) {
        // Keeps the first label containing a slash, which is the page counter; value(0) gives an
        // empty string when no label matches.
        pageLabel = labelTexts(dialog).filter(QStringLiteral("/")).value(0);
        // Choosing TEXT makes the output target plus ".txt", which is the file read after the run.
        childWithText<QRadioButton>(dialog, QStringLiteral("TEXT"))->click();
        answerNextModal<QFileDialog>([&](QFileDialog* files) {
            answerNextModal<IOcrProgressBar>([&](IOcrProgressBar* progress) {
                const QPoint middle = progress->geometry().center();
                // Polls until the progress window is active, is the top-level widget at its own
                // centre, and that centre lies inside the main frame; qWaitFor returns false if
                // this never holds before its default timeout.
                progressOnTop = QTest::qWaitFor([&] {
                    return progress->isActiveWindow() && QApplication::topLevelAt(middle) == progress
                        && frame->geometry().contains(middle);
                });
                answerNextModal<IMsgBox>([&](IMsgBox* box) {
                    finalBox = labelTexts(box);
                    // Dismissing the final box lets the nested modal loops unwind.
                    box->onOK();
                });
            });
            // Accepting the save dialog with target starts the run whose progress window the
            // handler above answers.
            QVERIFY(acceptFileDialog(files, target));
        });
        // Start opens the save dialog, which the handler registered just above answers.
        dialog->findChild<QAbstractButton*>(QStringLiteral("startButton"))->click();
    });
    // Returns once the dialog, the progress window and the box have closed.
    buttonWithId(frame->cameraToolBar, static_cast<int>(CameraToolBarButton::Ocr))->click();
    QCOMPARE(pageLabel, QStringLiteral("1/2"));
    QVERIFY(progressOnTop);
    QVERIFY2(finalBox.contains(QStringLiteral("OCR Analysing Succeed!")), qPrintable(finalBox.join('|')));
    // The progress singleton still reports 100 after its window closed, showing the run reached
    // its end.
    QCOMPARE(IOcrProgressBar::instance()->value(), 100);

    QFile written(target + QStringLiteral(".txt"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Splitting on form feeds gives exactly two parts for two pages.
    const QStringList pages = QString::fromUtf8(written.readAll()).split(QLatin1Char('\f'));
    QCOMPARE(pages.size(), 2);
    QVERIFY2(textpages::squeezed(pages.at(0)).contains(QStringLiteral("lazy dog")), qPrintable(pages.at(0)));
    QVERIFY2(textpages::squeezed(pages.at(1)).contains(QStringLiteral("judge my vow")), qPrintable(pages.at(1)));
}

void OcrWindowTest::cleanupTestCase()
{
    app.destroyMainWindow();
    frame = nullptr;
}

int main(int argc, char** argv)
{
    int result = 0;
    {
        IApplication app(QStringLiteral("tst_ocrwindow"), argc, argv);
        FakeCamera camera;
        camera.deliverFrames(-1);
        FakeCameraFacade facade(camera);
        // The facade is installed as the camera singleton before the window starts.
        ICamera::setInstance(&facade);
        OcrWindowTest test(app);
        result = QTest::qExec(&test, argc, argv);
        // Singletons are released and the camera instance cleared while the facade and camera
        // still exist; the scope's end then destroys them in reverse order.
        IInstanceTeardown::releaseAll();
        facade.close();
        ICamera::setInstance(nullptr);
    }
    return result;
}

#include "tst_ocrwindow.moc"
