#pragma once

#include <QString>

// Whether a recording cut short by its recorder still shows the user anything.
namespace playablevideo {

// A player can open `path` and decode at least one of its pictures.
bool holdsPicture(const QString& path);

} // namespace playablevideo
