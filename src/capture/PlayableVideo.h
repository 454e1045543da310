#pragma once

#include <QString>

// Whether a recording cut short by its recorder still shows the user anything.
namespace playablevideo {

enum class Content {
    // A player can open it and decode at least one of its pictures.
    Picture,
    // It was read, and it holds no picture a player could show.
    NoPicture,
    // Reading it failed (the system's error, not its bytes) or was given up before its end: what it
    // holds is not known.
    Unknown,
};

Content content(const QString& path);

} // namespace playablevideo
