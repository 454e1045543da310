#pragma once

#include "board/IMode.h"

#include <QCursor>
#include <QPointer>

class ITextElement;
class QGraphicsView;

// Turns typed text into a path element of its glyph outlines. The user types into an ordinary
// text element used as an editor; the next press (or leaving the tool) commits what was typed as
// an ITextPathElement on the editor's slide, and the release opens the editor empty at its point.
class ITextPathMode : public IMode
{
public:
    explicit ITextPathMode(QGraphicsView* view);
    ~ITextPathMode() override;

    void press(IDeviceEvent* event) override;
    void move(IDeviceEvent* event) override;
    void release(IDeviceEvent* event) override;
    void activate() override;
    void deactivate() override;

    // Commits the text being typed and closes the editor; nothing while no editor exists.
    virtual void finishInput();
    // Turns the editor's text into a text path on the editor's slide and empties the editor.
    virtual void commitText();

    // The editor typing goes into; null before the first release and once it is freed.
    ITextElement* editor() const;

private:
    // The editor for the current slide: the existing one while it lies there, a new one otherwise.
    ITextElement* editorOnCurrentSlide();

    bool m_pressed;
    QCursor m_savedCursor;
    // Clearing the slide or the text frame may free the editor.
    QPointer<ITextElement> m_editor;
};
