// The wireless camera's photo, from its press to its picture or its failure, event by event: each
// row plays the events in the order they take the camera thread's lock and checks what each one
// decides. The photo wait and the picture's announcement come from two threads; which one decides
// is the one that takes the lock first.
#include "wifi/WifiPhotoRequest.h"

#include <QtTest>

namespace {

// Turns an outcome into the words the rows use; every outcome other than AskAgain and GivenUp
// reads as "nothing".
QString outcomeText(WifiPhotoRequest::Outcome outcome)
{
    switch (outcome) {
    case WifiPhotoRequest::Outcome::AskAgain:
        return QStringLiteral("ask again");
    case WifiPhotoRequest::Outcome::GivenUp:
        return QStringLiteral("given up");
    default:
        return QStringLiteral("nothing");
    }
}

// Turns a yes-or-no decision into the words the rows use.
QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

// Plays each row's events against one WifiPhotoRequest, checks every decision in order, and then
// checks whether a photo is still outstanding.
class WifiPhotoRequestTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void events_data();
    void events();
};

// Each row is a list of "kind link: decision" entries, where link is the number of the connection
// the event happens on; pendingAfter tells whether a photo is still outstanding after the last
// event.
void WifiPhotoRequestTest::events_data()
{
    // Each event and what it decided: "press 1" (taken?), "begun 1" (the first bytes of what may be
    // its picture: news?), "another 1" (what had begun was another reply), "announced 1" (the
    // photo's?), "wait"
    // (the photo wait ends), "answered 1" (the photo's?), "damaged 1", "ended 1" (the link),
    // "bound 2" (asked again on it?).
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<bool>("pendingAfter");

    QTest::newRow("its picture comes: the photo")
        << QStringList { "press 1: yes", "announced 1: yes", "answered 1: yes" } << false;
    // The second press on the same link is refused while the first is outstanding, so the row ends
    // with a photo still pending.
    QTest::newRow("a press while one is pending: refused") << QStringList { "press 1: yes", "press 1: no" } << true;
    QTest::newRow("the wait ends first: given up; its picture announced after is no photo")
        << QStringList { "press 1: yes", "wait: given up", "announced 1: no", "answered 1: no" } << false;
    QTest::newRow("announced first: the wait passes, the read decides")
        << QStringList { "press 1: yes", "announced 1: yes", "wait: nothing", "answered 1: yes" } << false;
    // Once the wait has passed after the announcement, only the read can decide, so a cut link
    // then gives up instead of asking again, and the next binding sends nothing.
    QTest::newRow("announced, the wait passed, the read cut: given up, not asked again")
        << QStringList { "press 1: yes", "announced 1: yes", "wait: nothing", "ended 1: given up", "bound 2: no" }
        << false;
    QTest::newRow("cut within the wait: asked again once on the next link, with a wait of its own")
        << QStringList { "press 1: yes", "announced 1: yes", "ended 1: ask again", "bound 2: yes", "wait: given up" }
        << false;
    QTest::newRow("cut twice: asked again once, then given up") << QStringList { "press 1: yes", "announced 1: yes",
        "ended 1: ask again", "bound 2: yes", "announced 2: yes", "ended 2: given up" }
                                                                << false;
    QTest::newRow("its link ends before an answer: asked again on the next")
        << QStringList { "press 1: yes", "ended 1: ask again", "bound 2: yes", "announced 2: yes", "answered 2: yes" }
        << false;
    QTest::newRow("no link takes it before its wait ends: given up, the next binding asks nothing")
        << QStringList { "press 1: yes", "ended 1: ask again", "wait: given up", "bound 2: no" } << false;
    // The last press is accepted because the photo before it was given up, which is why this row
    // ends with a photo pending.
    QTest::newRow("not decodable twice: asked again once on its link, then given up; the next press its own")
        << QStringList { "press 1: yes", "announced 1: yes", "damaged 1: ask again", "announced 1: yes",
               "damaged 1: given up", "press 1: yes" }
        << true;
    QTest::newRow("not decodable past its wait: given up")
        << QStringList { "press 1: yes", "announced 1: yes", "wait: nothing", "damaged 1: given up" } << false;
    // The camera's answer begins with its first byte, however late the network hands over the rest
    // of its header.
    QTest::newRow("begun within the wait, its header whole after it: the read decides") << QStringList { "press 1: yes",
        "begun 1: yes", "wait: nothing", "announced 1: yes", "answered 1: yes" } << false;
    // A reply that only looked like the picture decides nothing while the wait runs, so the photo
    // stays asked until the wait ends.
    QTest::newRow("begun, another reply after all, within the wait: still asked, given up at the wait")
        << QStringList { "press 1: yes", "begun 1: yes", "another 1: nothing", "wait: given up" } << false;
    QTest::newRow("begun, the wait passed, another reply after all: given up then") << QStringList { "press 1: yes",
        "begun 1: yes", "wait: nothing", "another 1: given up", "announced 1: no" } << false;
    QTest::newRow("begun, its link ends within the wait: asked again on the next") << QStringList { "press 1: yes",
        "begun 1: yes", "ended 1: ask again", "bound 2: yes", "begun 2: yes", "announced 2: yes", "answered 2: yes" }
                                                                                   << false;
    QTest::newRow("begun, the wait passed, its link ends: given up")
        << QStringList { "press 1: yes", "begun 1: yes", "wait: nothing", "ended 1: given up" } << false;
    QTest::newRow("begun twice, or once it arrives: no news") << QStringList { "press 1: yes", "begun 1: yes",
        "begun 1: no", "announced 1: yes", "begun 1: no", "another 1: nothing", "answered 1: yes" }
                                                              << false;
    // The press is on link 2, so every event on link 1 and the binding of link 3 decide nothing;
    // only link 2's announcement and answer count.
    QTest::newRow("what another link says changes nothing") << QStringList { "press 2: yes", "announced 1: no",
        "damaged 1: nothing", "ended 1: nothing", "answered 1: no", "bound 3: no", "begun 1: no", "another 1: nothing",
        "announced 2: yes", "answered 2: yes" } << false;
}

void WifiPhotoRequestTest::events()
{
    QFETCH(QStringList, played);
    QFETCH(bool, pendingAfter);

    // One request object for the whole row, so each event sees the state that the earlier events
    // left behind.
    WifiPhotoRequest photo;
    for (const QString& event : played) {
        // The part before the colon, split on spaces: "announced 1: yes" gives ["announced", "1"].
        const QStringList words = event.section(QLatin1Char(':'), 0, 0).split(QLatin1Char(' '));
        // "wait: given up" has no second word, so value(1) is empty and the link is 0; waitEnded
        // takes no link anyway.
        const int link = words.value(1).toInt();
        QString decided;
        if (words.first() == QLatin1String("press"))
            decided = yesNo(photo.ask(link));
        else if (words.first() == QLatin1String("begun"))
            decided = yesNo(photo.begun(link));
        else if (words.first() == QLatin1String("another"))
            decided = outcomeText(photo.anotherReply(link));
        else if (words.first() == QLatin1String("announced"))
            decided = yesNo(photo.announced(link));
        else if (words.first() == QLatin1String("wait"))
            decided = outcomeText(photo.waitEnded());
        else if (words.first() == QLatin1String("answered"))
            decided = yesNo(photo.answered(link));
        else if (words.first() == QLatin1String("damaged"))
            decided = outcomeText(photo.damaged(link));
        else if (words.first() == QLatin1String("ended"))
            decided = outcomeText(photo.linkEnded(link));
        else if (words.first() == QLatin1String("bound"))
            decided = yesNo(photo.linkBound(link));
        else
            QFAIL(qPrintable(event));
        // The expected decision is the text after ": ", for example "given up" for "wait: given
        // up". An unknown kind has already failed the row before this point.
        QCOMPARE(decided, event.section(QLatin1String(": "), 1));
    }
    QCOMPARE(photo.pending(), pendingAfter);
}

QTEST_GUILESS_MAIN(WifiPhotoRequestTest)
#include "tst_wifiphotorequest.moc"
