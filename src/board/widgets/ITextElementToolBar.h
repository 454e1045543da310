#pragma once

#include "board/widgets/IBaseWidget.h"

#include <QColor>
#include <QPointer>

class ICommonTextElementFrame;
class IColorPalette;
class IToolButton;
class ITextElement;
class QComboBox;
class QGraphicsItem;

// The formatting bar of a text element being edited: font family and size, then colour, bold,
// italic and underline. Each control formats the whole element and hands it the keyboard back.
// The bar and its colour palette are child widgets of the board view.
class ITextElementToolBar : public IBaseWidget
{
    Q_OBJECT
public:
    ITextElementToolBar(QGraphicsItem* textItem, ICommonTextElementFrame* ownerFrame, QWidget* view, QWidget* parent);

    // Closes the palette, then shows or hides the bar.
    virtual void showToolBar(const bool& visible);
    // Shows the item's size, family and colour; a null item or the one held changes nothing.
    virtual void setTextElement(QGraphicsItem* item);
    // While the palette is open the element keeps editing when it loses the focus.
    virtual void setPaletteVisible(const bool& visible);

    QGraphicsItem* textItem() const;
    ICommonTextElementFrame* ownerFrame() const;
    QComboBox* sizeComboBox() const;
    QComboBox* familyComboBox() const;
    IColorPalette* colorPalette() const;
    // The buttons "color", "bold", "italic" and "underline".
    IToolButton* button(const QString& id) const;

    // The 52 point sizes the size box offers, largest first.
    static QStringList fontSizes();

public Q_SLOTS:
    void onTextColor();
    void onTextBold();
    void onTextItalic();
    void onTextUnderline();
    void onChangeFontSize(QString size);
    void onChangeFontFamily(QString family);

protected:
    virtual void initUi();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ITextElement* textElement() const;
    void onPaletteColor(const QColor& color);
    void showFamily(const QString& family);
    // The bar takes the focus, then the element.
    void focusElement(ITextElement* element);
    void giveElementFocus(ITextElement* element);

    QWidget* m_view;
    QGraphicsItem* m_textItem;
    // Set for an item that is an object: the bar forgets an item destroyed since.
    QPointer<QObject> m_textObject;
    bool m_textIsObject;
    ICommonTextElementFrame* m_ownerFrame;
    QComboBox* m_familyCombo;
    QComboBox* m_sizeCombo;
    IColorPalette* m_palette;
};
