#pragma once

#include <QFileDialog>
#include <QFileInfo>
#include <QMetaObject>
#include <QtTest>

// Answers Qt's own file dialog with `path`: a folder is entered, as a person would before
// pressing Choose, a file is named. The dialog fills its model on a thread of its own and what
// accept returns depends on how far that has got, so the dialog is accepted only once it names
// `path` itself; else it is rejected after the deadline and false comes back.
inline bool acceptFileDialog(QFileDialog* dialog, const QString& path, int timeoutMs = 10000)
{
    const QFileInfo wanted(path);
    if (wanted.isDir())
        dialog->setDirectory(path);
    else
        dialog->selectFile(path);
    const QStringList expected { wanted.absoluteFilePath() };
    // Nothing runs between the last look and the accept: it returns what was seen.
    if (!QTest::qWaitFor([&] { return dialog->selectedFiles() == expected; }, timeoutMs)) {
        qWarning() << "file dialog still names" << dialog->selectedFiles() << "instead of" << expected;
        dialog->reject();
        return false;
    }
    QMetaObject::invokeMethod(dialog, "accept");
    return true;
}
