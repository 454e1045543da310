/*
 * Follows one photo press through the stages None, Asked, Begun, Arriving and Relinking, keeping
 * in `on` the link it belongs to so that events naming any other link are ignored. Each event
 * method checks the stage and the link before moving, and returns false or Nothing when the event
 * is not this photo's. `askedAgain` and `waitPassed` decide, in again(), whether a lost or damaged
 * picture may be asked once more or must be given up.
 */
#include "wifi/WifiPhotoRequest.h"

bool WifiPhotoRequest::pending() const
{
    return stage != Stage::None;
}

int WifiPhotoRequest::link() const
{
    return on;
}

// Both flags are cleared, so each press gets its own single retry and its own wait.
bool WifiPhotoRequest::ask(int link)
{
    if (pending())
        return false;
    stage = Stage::Asked;
    on = link;
    askedAgain = false;
    waitPassed = false;
    return true;
}

bool WifiPhotoRequest::begun(int link)
{
    if (stage != Stage::Asked || on != link)
        return false;
    stage = Stage::Begun;
    return true;
}

// Begun falls back to Asked. If waitEnded() came while the answer was begun, it only marked the
// wait as passed, so the photo is given up here instead.
WifiPhotoRequest::Outcome WifiPhotoRequest::anotherReply(int link)
{
    if (stage != Stage::Begun || on != link)
        return Outcome::Nothing;
    stage = Stage::Asked;
    if (!waitPassed)
        return Outcome::Nothing;
    stage = Stage::None;
    return Outcome::GivenUp;
}

bool WifiPhotoRequest::announced(int link)
{
    if ((stage != Stage::Asked && stage != Stage::Begun) || on != link)
        return false;
    stage = Stage::Arriving;
    return true;
}

bool WifiPhotoRequest::arriving() const
{
    return stage == Stage::Arriving;
}

// In Asked or Relinking the photo is given up at once. In Begun or Arriving the read decides, and
// the marked wait makes any later again() give up.
WifiPhotoRequest::Outcome WifiPhotoRequest::waitEnded()
{
    if (stage == Stage::None)
        return Outcome::Nothing;
    if (stage == Stage::Begun || stage == Stage::Arriving) {
        waitPassed = true;
        return Outcome::Nothing;
    }
    stage = Stage::None;
    return Outcome::GivenUp;
}

bool WifiPhotoRequest::answered(int link)
{
    if (stage != Stage::Arriving || on != link)
        return false;
    stage = Stage::None;
    return true;
}

WifiPhotoRequest::Outcome WifiPhotoRequest::damaged(int link)
{
    if (stage != Stage::Arriving || on != link)
        return Outcome::Nothing;
    return again(Stage::Asked);
}

WifiPhotoRequest::Outcome WifiPhotoRequest::linkEnded(int link)
{
    if ((stage != Stage::Asked && stage != Stage::Begun && stage != Stage::Arriving) || on != link)
        return Outcome::Nothing;
    return again(Stage::Relinking);
}

// The link number is not compared: whichever link binds next takes over a photo that is relinking.
bool WifiPhotoRequest::linkBound(int link)
{
    if (stage != Stage::Relinking)
        return false;
    stage = Stage::Asked;
    on = link;
    return true;
}

// Example: a damaged picture on a fresh press gives AskAgain and sets `askedAgain`; a second
// damaged picture, or a damaged one after the wait passed, gives GivenUp.
WifiPhotoRequest::Outcome WifiPhotoRequest::again(Stage next)
{
    if (askedAgain || waitPassed) {
        stage = Stage::None;
        return Outcome::GivenUp;
    }
    // Its wait starts anew with the request.
    askedAgain = true;
    stage = next;
    return Outcome::AskAgain;
}
