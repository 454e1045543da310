/*
 * Reads the whole file and applies it as the application's style sheet; false, with nothing
 * applied, when it cannot be opened.
 */
#include "app/StyleSheetLoader.h"

#include <QApplication>
#include <QFile>

bool loadStyleSheet(QApplication* app, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    app->setStyleSheet(QString::fromLatin1(bytes.constData()));
    file.close();
    return true;
}
