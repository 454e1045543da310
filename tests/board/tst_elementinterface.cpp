/*
 * Checks the shared element interface through a test path element and the static matrix text
 * helpers. A new element starts blank, and a QTransform is written as "matrix(m11, m12, m21, m22,
 * dx, dy)" and read back from forgiving text. Setting a resource file derives a fresh UUID-based
 * resource name that ends in the file's suffix. The user int and user data answer both through
 * their setters and through the numeric property keys. Each data function feeds rows to the slot
 * of the same name, which fetches the columns in the order they were added.
 */
#include "TestElements.h"

#include "board/IElement.h"

#include <QRegularExpression>
#include <QtTest>

class ElementInterfaceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newElementIsBlank();
    void matrixToText_data();
    void matrixToText();
    void textToMatrix_data();
    void textToMatrix();
    void matrixTextRoundTrips();
    void resourceNameTakesFileSuffix_data();
    void resourceNameTakesFileSuffix();
    void resourceNameIsNewOnEverySet();
    void userValuesThroughSettersAndKeys();
    void handleFlagsDefaultToRotationAndCorners();
};

// A default-constructed element must report an empty id, zero z order, unlocked, user int 0,
// invalid user data and empty resource strings.
void ElementInterfaceTest::newElementIsBlank()
{
    TestPathElement element;
    QCOMPARE(element.id(), QString());
    QCOMPARE(element.zOrder(), 0.0);
    QCOMPARE(element.isLocked(), false);
    QCOMPARE(element.userInt(), 0);
    QVERIFY(!element.userData().isValid());
    QCOMPARE(element.resourceFile(), QString());
    QCOMPARE(element.resourceName(), QString());
}

void ElementInterfaceTest::matrixToText_data()
{
    QTest::addColumn<QTransform>("matrix");
    QTest::addColumn<QString>("text");

    // Members are written in QTransform order m11, m12, m21, m22, dx, dy, separated by a comma and
    // a blank; the "members in order" row with 1 to 6 shows that order directly.
    QTest::newRow("identity") << QTransform() << "matrix(1, 0, 0, 1, 0, 0)";
    QTest::newRow("half scale x, dx 10") << QTransform(0.5, 0, 0, 1, 10, 0) << "matrix(0.5, 0, 0, 1, 10, 0)";
    QTest::newRow("members in order") << QTransform(1, 2, 3, 4, 5, 6) << "matrix(1, 2, 3, 4, 5, 6)";
    QTest::newRow("negative and fractional")
        << QTransform(-1.25, 0.125, -0.5, 2, -100.5, 7.75) << "matrix(-1.25, 0.125, -0.5, 2, -100.5, 7.75)";
    // 1/3 prints as 0.3333333333333333, sixteen significant digits, and 1e20 shows that large
    // values switch to exponent form.
    QTest::newRow("sixteen significant digits")
        << QTransform(1.0 / 3, 0, 0, 1, 0, 0) << "matrix(0.3333333333333333, 0, 0, 1, 0, 0)";
    QTest::newRow("large translation") << QTransform(1, 0, 0, 1, 1e20, 0) << "matrix(1, 0, 0, 1, 1e+20, 0)";
}

void ElementInterfaceTest::matrixToText()
{
    QFETCH(QTransform, matrix);
    QFETCH(QString, text);
    QCOMPARE(IElement::matrixToString(matrix), text);
}

void ElementInterfaceTest::textToMatrix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTransform>("matrix");

    // Every well-formed spelling below must parse to this one matrix: scale 2 with translation
    // (10, 20).
    const QTransform scaled(2, 0, 0, 2, 10, 20);
    QTest::newRow("with matrix(") << "matrix(2, 0, 0, 2, 10, 20)" << scaled;
    QTest::newRow("bare numbers") << "2, 0, 0, 2, 10, 20" << scaled;
    QTest::newRow("no blanks") << "matrix(2,0,0,2,10,20)" << scaled;
    QTest::newRow("blanks around numbers") << "matrix(  2 , 0,0 ,2,   10, 20  )" << scaled;
    QTest::newRow("identity text") << "matrix(1, 0, 0, 1, 0, 0)" << QTransform();
    // Fewer than six parts give identity. More than six use the first six and drop the rest, as
    // the seven-part row shows.
    QTest::newRow("five parts give identity") << "matrix(2, 0, 0, 2, 10)" << QTransform();
    QTest::newRow("empty text gives identity") << "" << QTransform();
    QTest::newRow("seven parts use the first six") << "matrix(2, 0, 0, 2, 10, 20, 99)" << scaled;
    // A single unreadable or empty part becomes 0 while the other parts still count, so "ten" in
    // the dx place gives dx 0.
    QTest::newRow("non-number part reads 0") << "matrix(2, 0, 0, 2, ten, 20)" << QTransform(2, 0, 0, 2, 0, 20);
    QTest::newRow("empty part reads 0") << "matrix(2, 0, 0, 2, , 20)" << QTransform(2, 0, 0, 2, 0, 20);
    // Only the lower-case prefix is stripped, so the first part stays "MATRIX(2". It is not a
    // number and reads 0, giving m11 0.
    QTest::newRow("capital word is not removed") << "MATRIX(2, 0, 0, 2, 10, 20)" << QTransform(0, 0, 0, 2, 10, 20);
    QTest::newRow("exponent form") << "matrix(1, 0, 0, 1, 1e+20, -2.5e-3)" << QTransform(1, 0, 0, 1, 1e20, -0.0025);
}

void ElementInterfaceTest::textToMatrix()
{
    QFETCH(QString, text);
    QFETCH(QTransform, matrix);
    QCOMPARE(IElement::stringToMatrix(text), matrix);
}

void ElementInterfaceTest::matrixTextRoundTrips()
{
    QTransform matrix;
    // A 33-degree rotation and a non-uniform scale give long fractional members, so the round trip
    // reaches the sixteen-digit limit instead of exact small numbers.
    matrix.translate(12.5, -3).rotate(33).scale(1.7, 0.3);
    const QTransform read = IElement::stringToMatrix(IElement::matrixToString(matrix));
    // Sixteen significant digits may drop the last bit of a double.
    const auto close = [](qreal a, qreal b) { return qAbs(a - b) <= 1e-14 * qMax<qreal>(1, qAbs(a)); };
    // The tolerance is relative above 1 and an absolute 1e-14 below, so dx 12.5 may differ by up
    // to 1.25e-13.
    QVERIFY(close(read.m11(), matrix.m11()));
    QVERIFY(close(read.m12(), matrix.m12()));
    QVERIFY(close(read.m21(), matrix.m21()));
    QVERIFY(close(read.m22(), matrix.m22()));
    QVERIFY(close(read.dx(), matrix.dx()));
    QVERIFY(close(read.dy(), matrix.dy()));
}

void ElementInterfaceTest::resourceNameTakesFileSuffix_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("suffix");

    // The suffix is everything from the last point of the file name, with its case kept. A name
    // without a point still gets a lone point, so the expected length is 36 plus the suffix.
    QTest::newRow("capital suffix kept") << "/pictures/board.PNG"
                                         << ".PNG";
    QTest::newRow("last point counts") << "/pictures/board.tar.gz"
                                       << ".gz";
    QTest::newRow("no point") << "/pictures/board"
                              << ".";
    // A point in a folder name does not count, so /pictures.v2/board still ends in a lone point.
    QTest::newRow("point in folder only") << "/pictures.v2/board"
                                          << ".";
    QTest::newRow("empty path") << ""
                                << ".";
}

void ElementInterfaceTest::resourceNameTakesFileSuffix()
{
    QFETCH(QString, file);
    QFETCH(QString, suffix);

    TestPathElement element;
    element.setResourceFile(file);
    QCOMPARE(element.resourceFile(), file);
    const QString name = element.resourceName();
    // 36 is the length of a hyphenated UUID; for example, ".PNG" makes the name 40 characters
    // long.
    QCOMPARE(name.size(), 36 + suffix.size());
    QVERIFY2(name.endsWith(suffix), qPrintable(name));
    // The first 36 characters must be a lowercase 8-4-4-4-12 hex UUID without braces.
    const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    QVERIFY2(uuid.match(name.left(36)).hasMatch(), qPrintable(name));
}

void ElementInterfaceTest::resourceNameIsNewOnEverySet()
{
    TestPathElement element;
    element.setResourceFile(QStringLiteral("/a/b.jpg"));
    const QString first = element.resourceName();
    // Setting the same file again must draw a new UUID, so a name is not reused even when the file
    // is unchanged.
    element.setResourceFile(QStringLiteral("/a/b.jpg"));
    QVERIFY(element.resourceName() != first);

    // setResourceName replaces the derived name directly and leaves the file path alone.
    element.setResourceName(QStringLiteral("kept.name"));
    QCOMPARE(element.resourceName(), QStringLiteral("kept.name"));
    QCOMPARE(element.resourceFile(), QStringLiteral("/a/b.jpg"));
}

void ElementInterfaceTest::userValuesThroughSettersAndKeys()
{
    TestPathElement element;
    element.setUserIntAndData(7, QStringLiteral("seven"));
    QCOMPARE(element.userInt(), 7);
    QCOMPARE(element.userData(), QVariant(QStringLiteral("seven")));
    // A keyed read must return a real int, not a string or a double, so callers that check
    // userType see QMetaType::Int.
    const QVariant userInt = element.property(IElement::KeyUserInt);
    QCOMPARE(userInt.userType(), int(QMetaType::Int));
    QCOMPARE(userInt.toInt(), 7);

    // Keyed writes convert, so the string "12" becomes int 12. User data stores any variant, here
    // a list, and reads it back equal.
    element.setProperty(IElement::KeyUserInt, QStringLiteral("12"));
    QCOMPARE(element.userInt(), 12);
    const QVariant list = QVariant(QVariantList { 1, QStringLiteral("x") });
    element.setProperty(IElement::KeyUserData, list);
    QCOMPARE(element.property(IElement::KeyUserData), list);
}

void ElementInterfaceTest::handleFlagsDefaultToRotationAndCorners()
{
    // Shape elements start with the rotation handle and the four corner handles on, and the four
    // edge-middle handles off.
    TestShapeElement element;
    QVERIFY(element.isRotationHandleEnabled());
    QVERIFY(element.isTopLeftHandleEnabled());
    QVERIFY(element.isTopRightHandleEnabled());
    QVERIFY(element.isBottomRightHandleEnabled());
    QVERIFY(element.isBottomLeftHandleEnabled());
    QVERIFY(!element.isLeftHandleEnabled());
    QVERIFY(!element.isRightHandleEnabled());
    QVERIFY(!element.isTopHandleEnabled());
    QVERIFY(!element.isBottomHandleEnabled());
}

QTEST_MAIN(ElementInterfaceTest)
#include "tst_elementinterface.moc"
