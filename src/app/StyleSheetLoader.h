#pragma once

#include <QString>

class QApplication;

// Applies the file at `path` (Latin-1, up to its first zero byte) as the application's style sheet.
bool loadStyleSheet(QApplication* app, const QString& path);
