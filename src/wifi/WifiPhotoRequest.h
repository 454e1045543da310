#pragma once

// The photo asked of the wireless camera, from its press to its picture or its failure: the link it
// is asked on, whether its picture is on its way, whether it was asked again, whether its wait
// passed. It decides and the camera thread acts: every call is made under that thread's lock, so
// that the press and the photo wait (in the camera object's thread) and the picture's
// announcement (in the link thread) are decided in one place, in the order they take the lock.
class WifiPhotoRequest
{
public:
    enum class Outcome { Nothing, AskAgain, GivenUp };

    bool pending() const;
    // The link it was last asked on.
    int link() const;
    // A press, asked on the link numbered `link`; false while a photo is pending.
    bool ask(int link);
    // The first bytes of what may be this photo's picture came on `link`: the camera has begun to
    // answer, and the rest of its reply decides. True when that is news.
    bool begun(int link);
    // The reply begun on `link` was another: the photo is asked still, and given up when its wait
    // passed meanwhile.
    Outcome anotherReply(int link);
    // A picture announced on `link`: true when it is this photo's, whose read's own bounds decide
    // from now on.
    bool announced(int link);
    // Its picture is announced, not only begun.
    bool arriving() const;
    // The photo wait ended. GivenUp when the camera had not begun to answer, or no link took the
    // photo again meanwhile; Nothing once its answer has begun.
    Outcome waitEnded();
    // A picture read whole on `link` and decoded: true when it answers the photo, which is done.
    bool answered(int link);
    // A picture read whole on `link` does not decode. The photo is asked again there once for its
    // press, while its wait runs; else given up.
    Outcome damaged(int link);
    // The link numbered `link` ended. A photo asked or arriving on it is asked again on the next
    // link once for its press, while its wait runs; else given up.
    Outcome linkEnded(int link);
    // The link numbered `link` is bound: true when the photo is asked again on it.
    bool linkBound(int link);

private:
    enum class Stage { None, Asked, Begun, Arriving, Relinking };
    // Asked again where the press allows it, else given up.
    Outcome again(Stage next);

    Stage stage = Stage::None;
    int on = 0;
    bool askedAgain = false;
    bool waitPassed = false;
};
