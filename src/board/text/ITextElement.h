#pragma once

#include "board/IAbstractGraphicsTextElement.h"

#include <QFont>

// The board's text item (item type 65547): the user types into its document on the board. Its
// formatting belongs to the item as a whole: font and default text colour.
class ITextElement : public IAbstractGraphicsTextElement
{
    Q_OBJECT
public:
    enum { Type = UserType + 11 };

    explicit ITextElement(QGraphicsItem* parent = nullptr);
    explicit ITextElement(const QString& text, QGraphicsItem* parent = nullptr);
    ~ITextElement() override;

    int type() const override;

    // Id, z order and lock live in the item's data slots 0, 1 and 3.
    void setId(const QString& id) override;
    QString id() const override;
    void setZOrder(double z) override;
    double zOrder() const override;
    void setLocked(bool locked) override;
    bool isLocked() const override;
    void copyItemParameters(IElement* target) const override;
    IElement* clone() override;

    // Whether losing the focus finishes the edit.
    void setEndEditOnFocusOut(bool endEdit);
    bool endEditOnFocusOut() const;
    void setEditable(bool editable);
    bool isEditing() const;

    void setFontFamily(const QString& family);
    // Whole points only: 13.5 gives 13.
    void setFontPointSize(double size);
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();

private:
    void initElement();
    void applyFont(const QFont& font);

    QFont m_savedFont;
    bool m_leftEmpty;
    bool m_endEditOnFocusOut;
};
