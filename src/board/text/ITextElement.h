#pragma once

#include "board/IAbstractGraphicsTextElement.h"
#include "board/text/IResizableItem.h"

#include <QColor>
#include <QFont>
#include <QTransform>

class QTextCharFormat;

// The board's text item (item type 65547): the user types into its document on the board. Its
// formatting belongs to the item as a whole: font and default text colour.
class ITextElement : public IAbstractGraphicsTextElement, public IResizableItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 11 };

    explicit ITextElement(QGraphicsItem* parent = nullptr);
    explicit ITextElement(const QString& text, QGraphicsItem* parent = nullptr);
    ~ITextElement() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

    // Id, z order and lock live in the item's data slots 0, 1 and 3.
    void setId(const QString& id) override;
    QString id() const override;
    void setZOrder(double z) override;
    double zOrder() const override;
    void setLocked(bool locked) override;
    bool isLocked() const override;
    QVariant property(int key) override;
    void setProperty(int key, const QVariant& value) override;
    using QObject::property;
    using QObject::setProperty;
    // Also carries the rotation and its origin, so a copy on a turned board stands as the original.
    void copyItemParameters(IElement* target) const override;
    IElement* clone() override;

    // Commits a composition still under way, clears the selection, shrinks the width to the text
    // and leaves editing. An empty text keeps its font for the next edit.
    virtual void finishEditing();

    void resize(double width, double height) override;
    QSizeF resizableRect() override;

    // Whether losing the focus finishes the edit.
    void setEndEditOnFocusOut(bool endEdit);
    bool endEditOnFocusOut() const;
    void setEditable(bool editable);
    bool isEditing() const;
    // At least one line high; an empty text at least 20 wide.
    void setFittedTextWidth(double width);
    void setFixedHeight(double height);
    double fixedHeight() const;
    bool isLeftEmpty() const;

    void setFontFamily(const QString& family);
    // Whole points only: 13.5 gives 13.
    void setFontPointSize(double size);
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();

    // Formats of the current selection; the whole-item formats above are what the board uses.
    void setSelectionFontFamily(const QString& family);
    void setSelectionFontPointSize(double size);
    void setSelectionBold();
    void clearSelectionBold();
    void setSelectionItalic();
    void clearSelectionItalic();
    void setSelectionUnderline();
    void clearSelectionUnderline();
    void setSelectionForeground(const QColor& color);
    QColor selectionForeground() const;
    void setSelectionBackground(const QColor& color);
    QColor selectionBackground() const;
    // 1 left, 2 right, 132 centred both ways; other values change nothing.
    void setAlignment(int alignment);
    int alignment() const;
    void setRightToLeft();
    // Edited or dragged, the view draws the text itself above the cached annotations, so typing
    // never redraws them; otherwise the text lies in the annotation layer.
    bool isDrawnLive() const;
    void setBeingDragged(bool dragged);
    void setOwnScale(double sx, double sy);
    QTransform unscaledSceneMatrix() const;

    // A widget with this property set keeps the edit going when it takes the keyboard focus.
    static constexpr const char* KeepsEditingProperty = "keepsTextEditing";

    // The logical dpi that the geometry property converts points with.
    static double logicalDpi();

Q_SIGNALS:
    void endEdit();
    void cursorPositionChanged();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void initElement();
    void applyFont(const QFont& font);
    // Merges a character format into a non-empty selection and gives the focus back.
    bool mergeSelectionFormat(const QTextCharFormat& format);
    // Takes the text out of the layer or puts it back when editing or dragging starts or ends.
    void syncLiveState();
    // Tells the boards the area the text took and takes now, unless the view draws it live.
    void announceChange();

    QString m_emptyHtml;
    QString m_hintText;
    bool m_leftEmpty;
    double m_fixedHeight;
    QFont m_savedFont;
    bool m_endEditOnFocusOut;
    QColor m_selectionBackground;
    QColor m_selectionForeground;
    int m_alignment;
    QTransform m_ownScale;
    bool m_beingDragged = false;
    bool m_drawnLive = false;
    QRectF m_announcedArea;
};
