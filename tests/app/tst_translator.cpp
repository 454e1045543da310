/*
 * Tests language handling. normalizeLanguageId strips every leading LG_ from a stored id.
 * translationFilePath maps an id to a .qm file under Lang in the given folder. loadTranslator
 * reads the id from the settings file, writes the normalized id back and logs the path it tried
 * together with the result of loading it.
 */
#include "app/IConfigureService.h"
#include "app/LogMessageHandler.h"
#include "app/Translator.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QtTest>

class TranslatorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void translationFileOfLanguage_data();
    void translationFileOfLanguage();
    void loadStoresIdAndReportsMissingFile();
};

void TranslatorTest::translationFileOfLanguage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("path");

    QTest::newRow("English") << "1033"
                             << "1033"
                             << "/opt/lumidra/Lang/1033.qm";
    QTest::newRow("prefixed Chinese") << "LG_2052"
                                      << "2052"
                                      << "/opt/lumidra/Lang/2052.qm";
    QTest::newRow("every prefix removed") << "LG_LG_1041"
                                          << "1041"
                                          << "/opt/lumidra/Lang/1041.qm";
    // A non-numeric id is kept as it is, but its file path uses 0 in place of the id.
    QTest::newRow("not a number") << "english"
                                  << "english"
                                  << "/opt/lumidra/Lang/0.qm";
}

void TranslatorTest::translationFileOfLanguage()
{
    QFETCH(QString, stored);
    QFETCH(QString, id);
    QFETCH(QString, path);

    QCOMPARE(normalizeLanguageId(stored), id);
    QCOMPARE(translationFilePath("/opt/lumidra", id), path);
}

void TranslatorTest::loadStoresIdAndReportsMissingFile()
{
    {
        QSettings settings(IConfigureService::settingsFilePath(), QSettings::IniFormat);
        settings.setValue("lang/langid", "LG_2052");
    }
    // The handler is installed only around loadTranslator, so that its messages reach the log file
    // read below.
    qInstallMessageHandler(logMessageHandler);
    loadTranslator();
    qInstallMessageHandler(nullptr);

    QCOMPARE(IConfigureService::instance()->languageId(), QString("2052"));
    QSettings settings(IConfigureService::settingsFilePath(), QSettings::IniFormat);
    QCOMPARE(settings.value("lang/langid").toString(), QString("2052"));

    QFile log(logFilePath(QDate::currentDate()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    const QString expectedPath = QCoreApplication::applicationDirPath() + "/Lang/2052.qm";
    // The tried path is logged with the result of loading it; with no such file the result reads
    // false.
    QVERIFY2(text.contains(expectedPath + " false"), qPrintable(text));
}

QTEST_MAIN(TranslatorTest)
#include "tst_translator.moc"
