#pragma once

#include <QSlider>

// A slider with a thin rounded groove in the accent colour and gray, and a round white handle.
class ISlider : public QSlider
{
    Q_OBJECT
public:
    ISlider(Qt::Orientation orientation, QWidget* parent = nullptr);
    // `sizeFactor` multiplies every length of the style.
    ISlider(int sizeFactor, Qt::Orientation orientation, QWidget* parent = nullptr);

    // Inverted swaps the horizontal page colours and drops the vertical page rules.
    virtual void updateStyle(const bool& inverted);

private:
    int m_sizeFactor;
};
