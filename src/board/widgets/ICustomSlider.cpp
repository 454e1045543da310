#include "board/widgets/ICustomSlider.h"

#include "app/SettingsVariables.h"
#include "board/widgets/BoardFont.h"
#include "board/widgets/ISlider.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QIntValidator>
#include <QLineEdit>

ICustomSlider::ICustomSlider(int orientation, int sizeFactor, QWidget* parent)
    : ICustomSlider(false, orientation, sizeFactor, parent)
{
}

ICustomSlider::ICustomSlider(const bool& autoCheckBox, int orientation, int sizeFactor, QWidget* parent)
    : QWidget(parent)
    , m_notifyValueChange(true)
    , m_autoCheckBox(autoCheckBox)
    , m_checkBox(nullptr)
    , m_slider(nullptr)
    , m_valueEdit(nullptr)
    , m_syncSliderToEdit(true)
    , m_syncEditToSlider(true)
    , m_orientation(orientation)
    , m_sizeFactor(sizeFactor)
{
    initUi();
}

int ICustomSlider::minimum() const
{
    return m_slider->minimum();
}

int ICustomSlider::maximum() const
{
    return m_slider->maximum();
}

void ICustomSlider::setMinimum(const int& minimum)
{
    m_slider->setMinimum(minimum);
    renewValidator();
}

void ICustomSlider::setMaximum(const int& maximum)
{
    m_slider->setMaximum(maximum);
    renewValidator();
}

int ICustomSlider::value() const
{
    return m_slider->value();
}

void ICustomSlider::setValue(const int& value, const bool& checked, const bool& notify)
{
    if (m_slider->value() == value)
        m_valueEdit->setText(QString::number(value));
    // Restored after the call: a value the slider clamps to its current one makes no change,
    // and the silence must not carry over to the user's next change.
    m_notifyValueChange = notify;
    m_slider->setValue(value);
    m_notifyValueChange = true;
    m_checkBox->setChecked(checked);
}

void ICustomSlider::setRange(const int& minimum, const int& maximum)
{
    m_slider->setRange(minimum, maximum);
    renewValidator();
}

void ICustomSlider::setSingleStep(const int& step)
{
    m_slider->setSingleStep(step);
}

ISlider* ICustomSlider::slider() const
{
    return m_slider;
}

QLineEdit* ICustomSlider::valueEdit() const
{
    return m_valueEdit;
}

QCheckBox* ICustomSlider::checkBox() const
{
    return m_checkBox;
}

void ICustomSlider::initUi()
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_slider = new ISlider(Qt::Orientation(m_orientation), this);

    const double s = boardUiScale;
    const int f = m_sizeFactor;
    m_valueEdit = new QLineEdit(QString());
    m_valueEdit->setFont(boardFont(10));
    m_valueEdit->setStyleSheet(QStringLiteral("border:none;border-radius:%1px;").arg(6 * s));

    m_checkBox = new QCheckBox(QString());
    // The base style draws the box in the check box's own background colour, which is
    // transparent here: the box is given an outline of its own so that it shows when unchecked.
    m_checkBox->setStyleSheet(
        QStringLiteral("QCheckBox{color:white;background-color:transparent;}"
                       "QCheckBox::indicator{width:%1px;height:%1px;border:%2px solid white;border-radius:%3px;"
                       "background-color:transparent;}"
                       "QCheckBox::indicator:checked{border-color:rgb(69,198,214);background-color:rgb(69,198,214);"
                       "image:url(:/ui/ui/checkmark.svg);}")
            .arg(int(16 * s))
            .arg(qMax(1, int(2 * s)))
            .arg(int(3 * s)));
    m_checkBox->setFont(boardFont(10));
    m_checkBox->setChecked(true);
    m_checkBox->setVisible(m_autoCheckBox);

    m_slider->setToolTip(QString::number(m_slider->value()));
    m_slider->setEnabled(!m_autoCheckBox);
    m_valueEdit->setEnabled(!m_autoCheckBox);

    QBoxLayout* layout = nullptr;
    if (m_orientation == Qt::Horizontal) {
        m_slider->setFixedHeight(int(25 * boardUiScaleY * f));
        m_slider->setMinimumWidth(int(200 * boardUiScaleX * f));
        m_valueEdit->setAlignment(Qt::AlignCenter);
        m_valueEdit->setFixedSize(int(50 * s * f), int(25 * s * f));
        layout = new QHBoxLayout(this);
    } else if (m_orientation == Qt::Vertical) {
        m_slider->setFixedWidth(int(30 * boardUiScaleX * f));
        // The height follows the horizontal factor, as the panels were laid out with it.
        m_slider->setMinimumHeight(int(160 * boardUiScaleX * f));
        m_valueEdit->setAlignment(Qt::AlignCenter);
        m_valueEdit->setFixedSize(int(30 * s * f), int(40 * s * f));
        layout = new QVBoxLayout(this);
    }
    if (layout) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_slider);
        layout->addWidget(m_valueEdit);
        layout->addWidget(m_checkBox);
    } else {
        // Without a layout the boxes still belong to the control.
        m_valueEdit->setParent(this);
        m_checkBox->setParent(this);
    }
    adjustSize();
    renewValidator();

    connect(m_valueEdit, &QLineEdit::textChanged, this, &ICustomSlider::onEditTextChanged);
    connect(m_slider, &QSlider::valueChanged, this, &ICustomSlider::onSliderValueChanged);
    connect(m_checkBox, &QCheckBox::stateChanged, this, &ICustomSlider::onCheckStateChanged);
}

void ICustomSlider::onSliderValueChanged(int value)
{
    m_syncSliderToEdit = false;
    if (m_syncEditToSlider)
        m_valueEdit->setText(QString::number(value));
    m_syncSliderToEdit = true;
    m_slider->setToolTip(QString::number(m_slider->value()));
    if (m_notifyValueChange)
        Q_EMIT sgValueChanged(m_slider->value());
    m_notifyValueChange = true;
}

void ICustomSlider::onEditTextChanged(const QString& text)
{
    m_syncEditToSlider = false;
    // Unreadable text counts as 0; the slider clamps it into its range. The box keeps what was typed.
    if (m_syncSliderToEdit)
        m_slider->setValue(text.toInt());
    m_syncEditToSlider = true;
    m_slider->setToolTip(QString::number(m_slider->value()));
}

void ICustomSlider::onCheckStateChanged(int state)
{
    if (state == Qt::Unchecked || state == Qt::Checked) {
        const bool manual = state == Qt::Unchecked;
        m_slider->setEnabled(manual);
        m_valueEdit->setEnabled(manual);
    }
    Q_EMIT sgStateChanged(state);
}

void ICustomSlider::renewValidator()
{
    // The edit box owns its validator; the old one goes with the replacement.
    const QValidator* old = m_valueEdit->validator();
    m_valueEdit->setValidator(new QIntValidator(m_slider->minimum(), m_slider->maximum(), m_valueEdit));
    delete old;
}
