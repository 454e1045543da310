#pragma once

#include "capture/IFreeZoneWidget.h"

#include <QColor>
#include <QLine>
#include <QList>
#include <QVariant>
#include <QVector>

class IApplication;
class IIToolButton;
class IMacosPermissionBox;
class IVideoRecordMsgBox;
class QLabel;
class QTimer;

// The screen-recording panel: a selection overlay over the main window with size presets and a
// Start button; while recording, coloured corner marks around the selection and a control bar
// (resume, halt, stop, running clock) on the main window. The recording itself is the facade's;
// the panel follows its status codes and tells each recording's outcome in a box: the finished
// file in the result box, anything else in the program's message box, one box at a time. A
// recording started while the last one is still being finished starts once every box about the
// last one has been read. Hiding the panel hands the camera tool bar's recording button back:
// enabled and unchecked.
class IVideoRecordFrame : public IFreeZoneWidget
{
    Q_OBJECT
public:
    IVideoRecordFrame(IApplication* app, QWidget* parent);

    // true shows the panel for choosing the area; false hides it, puts back the 800 x 600
    // selection, preset 3 and a zero clock, and releases the recording button.
    void showFrame(const bool& show) override;

    // Escape: cancels the area choice as Quit does; ignored while recording.
    void reject() override;

protected:
    // The window manager's close: cancels the area choice as Quit does; stops a recording as Stop
    // does.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // true places the preset bar in the selection's bottom-right corner and the Start button at
    // its centre, and shows the handles.
    virtual void showPresetBar(const bool& show);
    virtual void checkPreset(const QVariant& id);
    virtual void showControlBar(const bool& show);
    // Asks the facade to record the selection into the video folder; false when an in-process
    // start failed (through the recorder program the outcome comes later as a status code).
    virtual bool startRecording();
    virtual void initUi();
    virtual IIToolButton* createPresetButton(const QVariant& id, const QString& text, const QSize& size);
    virtual IIToolButton* createButton(const QVariant& id, const QString& tooltip, const QString& normalIcon,
        const QString& pressedIcon, int radius, bool checkable, int width, int height, QWidget* parent);

    // The four L-shaped marks just outside the selection, two legs each, in panel coordinates.
    virtual QVector<QLine> cornerLines() const;
    // What the marks' pen covers.
    virtual QRegion cornerMarks() const;

    IApplication* app;
    QWidget* presetBar;
    QVector<IIToolButton*> presetButtons;
    IIToolButton* startButton;
    QLabel* timeLabel;
    QTimer* clock;
    int elapsedSeconds;
    int lastRecolouredSecond;
    IIToolButton* resumeButton;
    IIToolButton* haltButton;
    IIToolButton* stopButton;
    QWidget* controlBar;
    QColor cornerColor;
    IVideoRecordMsgBox* resultBox;
    IMacosPermissionBox* permissionBox;

private:
    // A box still to be shown: a finished file, or a message.
    struct Untold
    {
        bool file;
        QString text;
    };

    void onButtonClick(bool checked, QVariant id);
    void onPresetClick(bool checked, QVariant id);
    void onRecordMessage(int code);
    void tell(bool file, const QString& text);
    void tellNext();
    void startWaitingRecording();
    void onClosing();
    void onTick();
    void enterRecording();
    void leaveRecording();
    // The control bar is shown: a recording runs or is paused.
    bool isRecording() const;
    void stopRecording();

    QList<Untold> untold;
    // A box is open.
    bool telling = false;
    // Start was clicked while the last recording was still being finished or told.
    bool startWaiting = false;
    // The program closes: what is left untold goes to the log only.
    bool closing = false;
};
