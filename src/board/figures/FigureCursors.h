#pragma once

#include <QString>

// The cursor picture of a figure type, shared by the figure tools; empty for types that keep
// the current cursor.
QString figureCursorFile(int figureType);
