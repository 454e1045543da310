#pragma once

#include <QWidget>

class ISlider;
class QCheckBox;
class QLineEdit;

// A slider with a number box that mirrors and accepts its value, and an optional check box for
// an automatic mode that disables both inputs while checked.
class ICustomSlider : public QWidget
{
    Q_OBJECT
public:
    // Orientation 1 horizontal, 2 vertical; `sizeFactor` multiplies the control's sizes.
    ICustomSlider(int orientation, int sizeFactor, QWidget* parent = nullptr);
    ICustomSlider(const bool& autoCheckBox, int orientation, int sizeFactor, QWidget* parent = nullptr);

    virtual int minimum() const;
    virtual int maximum() const;
    virtual void setMinimum(const int& minimum);
    virtual void setMaximum(const int& maximum);
    virtual int value() const;
    // Without `notify` the change this call makes is not reported; later changes are. `checked`
    // is the check box's state (true for controls without one: the hidden box starts checked).
    virtual void setValue(const int& value, const bool& checked, const bool& notify);
    virtual void setRange(const int& minimum, const int& maximum);
    virtual void setSingleStep(const int& step);

    ISlider* slider() const;
    QLineEdit* valueEdit() const;
    QCheckBox* checkBox() const;

Q_SIGNALS:
    void sgValueChanged(int value);
    void sgStateChanged(int state);

protected:
    virtual void initUi();

private:
    void onSliderValueChanged(int value);
    void onEditTextChanged(const QString& text);
    void onCheckStateChanged(int state);
    void renewValidator();

    bool m_notifyValueChange;
    bool m_autoCheckBox;
    QCheckBox* m_checkBox;
    ISlider* m_slider;
    QLineEdit* m_valueEdit;
    bool m_syncSliderToEdit;
    bool m_syncEditToSlider;
    int m_orientation;
    int m_sizeFactor;
};
