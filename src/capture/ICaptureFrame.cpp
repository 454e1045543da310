#include "capture/ICaptureFrame.h"

#include "app/IApplication.h"
#include "app/IMainWindow.h"
#include "app/SettingsVariables.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/IMsgBox.h"

#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScreen>

namespace {

enum ButtonId { BackButton = 0, SelectButton = 1 };

// `rect` of a picture whose device pixels may be finer than the widget's.
QRect devicePixels(const QRect& rect, qreal ratio)
{
    return QRect(qRound(rect.x() * ratio), qRound(rect.y() * ratio), qRound(rect.width() * ratio),
        qRound(rect.height() * ratio));
}

} // namespace

ICaptureFrame::ICaptureFrame(IApplication* app, QWidget* parent)
    : IFreeZoneWidget(parent)
    , toolBar(nullptr)
    , app(app)
{
    initUi();
}

void ICaptureFrame::initUi()
{
    toolBar = new QWidget(this);
    IIToolButton* back = createToolButton(BackButton, tr("Back"), QStringLiteral(":/title/title/tcloseclick.svg"),
        QStringLiteral(":/title/title/tclosenormal.svg"), 20, false, 40, 40, this);
    IIToolButton* select = createToolButton(SelectButton, tr("Select"), QStringLiteral(":/root/root/rdnormal.svg"),
        QStringLiteral(":/root/root/rdclick.svg"), 20, false, 40, 40, this);
    auto* row = new QHBoxLayout(toolBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(back);
    row->addWidget(select);
    toolBar->adjustSize();
    toolBar->hide();
}

IIToolButton* ICaptureFrame::createToolButton(const QVariant& id, const QString& tooltip, const QString& normalIcon,
    const QString& pressedIcon, int radius, bool checkable, int w, int h, QWidget* parent)
{
    auto* button = new IIToolButton(
        id, tooltip, normalIcon, pressedIcon, radius, checkable, w, h, static_cast<int>(8 * uiScale), parent);
    button->setCursor(Qt::ArrowCursor);
    connect(button, &IIToolButton::sgButtonClick, this, &ICaptureFrame::onButtonClick, Qt::DirectConnection);
    return button;
}

void ICaptureFrame::showFrame(const bool& show)
{
    QDialog::setVisible(show);
    showToolBar(show);
    if (!show) {
        setSelectionRect(freeCaptureRect);
        return;
    }
    // A tool window is not focused by the window manager: without the keyboard, Escape would
    // do nothing until the user clicked the overlay.
    raise();
    activateWindow();
}

void ICaptureFrame::reject()
{
    // Hidden by its own steps, as Back does: the dialog's own rejection would leave the selection
    // as dragged instead of the one remembered.
    showFrame(false);
}

void ICaptureFrame::showToolBar(const bool& show)
{
    if (show) {
        setHandlesVisible(true);
        const QRect s = selectionRect();
        const int bw = toolBar->width();
        const int bh = toolBar->height();
        const int x = s.right() - bw <= 1 ? s.left() + 2 : s.right() - bw - 2;
        toolBar->move(x, s.bottom() - bh - 2);
    }
    toolBar->setVisible(show);
}

void ICaptureFrame::mousePressEvent(QMouseEvent* event)
{
    if (!isHandlesVisible())
        return;
    IFreeZoneWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && hitCode() != HitNone)
        showToolBar(false);
}

void ICaptureFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isHandlesVisible())
        return;
    IFreeZoneWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        showToolBar(true);
}

void ICaptureFrame::onButtonClick(bool checked, QVariant id)
{
    Q_UNUSED(checked)
    if (id.toInt() == BackButton)
        showFrame(false);
    else if (id.toInt() == SelectButton)
        select();
}

void ICaptureFrame::select()
{
    QPixmap picture;
    QRect area;
    if (QWidget* owner = parentWidget()) {
        // Rendered, not photographed: the overlay's dimming, frame and bar stay out of it.
        picture = owner->grab();
        area = selectionRect();
    } else {
        QScreen* screen = QGuiApplication::primaryScreen();
        picture = screen ? screen->grabWindow(0) : QPixmap();
        area = globalSelectionRect();
    }
    if (picture.isNull()) {
        // Window systems that refuse screen grabs (Wayland) hand back an empty picture.
        qDebug() << "partial capture: nothing grabbed";
        showFrame(false);
        IMsgBox::information(tr("The desktop could not be captured."), parentWidget());
        return;
    }
    const QImage part = picture.copy(devicePixels(area, picture.devicePixelRatio())).toImage();
    freeCaptureRect = area;
    showFrame(false);
    if (IMainWindow* window = app ? app->mainWindow() : nullptr)
        window->saveGalleryImage(part);
}
