// Times texts on the board. The camera-frame repaint with 50 texts, alone and over 1000 strokes,
// idle (in the annotation layer) and all edited (drawn live), to set beside BM_FrameRepaint/0 and
// /1000. And typing into a 2,000-character text, Latin and Chinese: one key (or one committed
// character of an input method) and the repaint that shows it (the whole view, or the view's own
// update), on the 1920x1080 board with the live picture, beside a plain QGraphicsTextItem in a
// bare QGraphicsView. Run e.g. with
// --benchmark_filter='BM_FrameRepaint/(0|1000)|Text|Typing'.
#include "BenchBoard.h"

#include "board/text/ITextElement.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

QFont textFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(20);
    return font;
}

void BM_TextsRepaint(benchmark::State& state)
{
    const int texts = int(state.range(0));
    const bool live = state.range(2) != 0;
    BenchBoard b(int(state.range(1)));
    QRandomGenerator random(20230624);
    for (int i = 0; i < texts; ++i) {
        auto* text = new ITextElement(QStringLiteral("Note %1: the quick brown fox jumps").arg(i));
        text->setFont(textFont());
        text->setDefaultTextColor(QColor(20, 20, 160));
        text->setFittedTextWidth(300);
        text->setPos(random.bounded(1600.0), random.bounded(1000.0));
        b.slide->addElement(text, false);
        text->setEditable(live);
    }
    b.board->viewport()->repaint();
    size_t frame = 0;
    const int paintsBefore = b.counter.paints;
    for (auto _ : state) {
        b.board->setPictureImage(b.frames[++frame % b.frames.size()]);
        b.board->viewport()->repaint();
    }
    if (b.counter.paints - paintsBefore < int(state.iterations()))
        state.SkipWithError("the view did not repaint on every frame");
    state.SetLabel(std::to_string(texts) + (live ? " edited" : " idle") + " texts over "
        + std::to_string(state.range(1)) + " strokes");
}
BENCHMARK(BM_TextsRepaint)
    ->Args({ 50, 0, 0 })
    ->Args({ 50, 1000, 0 })
    ->Args({ 50, 0, 1 })
    ->Args({ 50, 1000, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

QString longText(bool chinese)
{
    const QString piece = chinese ? QStringLiteral("中文输入法在白板上写字，")
                                  : QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    QString text;
    while (text.size() < 2000)
        text += piece;
    return text.left(2000);
}

// One keystroke as the user gives it: a key for Latin, an input method's commit for Chinese.
void typeOne(QGraphicsScene* scene, QGraphicsItem* item, bool chinese, int n)
{
    if (chinese) {
        QInputMethodEvent commit;
        commit.setCommitString(n % 2 ? QStringLiteral("字") : QStringLiteral("写"));
        scene->sendEvent(item, &commit);
        return;
    }
    const QString key = n % 2 ? QStringLiteral("a") : QStringLiteral("b");
    QKeyEvent press(QEvent::KeyPress, n % 2 ? Qt::Key_A : Qt::Key_B, Qt::NoModifier, key);
    scene->sendEvent(item, &press);
    QKeyEvent release(QEvent::KeyRelease, n % 2 ? Qt::Key_A : Qt::Key_B, Qt::NoModifier, key);
    scene->sendEvent(item, &release);
}

// Times keystrokes into the item and the repaint of the view that shows each: the whole view
// repainted (`wholeView`), or what the view itself updates for the key, painted as the event loop
// paints it (key press to painted as the user sees it).
void timeTyping(benchmark::State& state, QGraphicsView* view, QGraphicsTextItem* item, bool chinese, bool wholeView)
{
    QTextCursor cursor = item->textCursor();
    cursor.setPosition(1000);
    item->setTextCursor(cursor);
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    view->viewport()->repaint();
    QApplication::processEvents();
    double worst = 0;
    double total = 0;
    int n = 0;
    int unpainted = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const int paints = counter.paints;
        typeOne(view->scene(), item, chinese, n++);
        if (wholeView) {
            view->viewport()->repaint();
        } else {
            QElapsedTimer guard;
            guard.start();
            while (counter.paints == paints && guard.elapsed() < 1000)
                QApplication::processEvents();
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        unpainted += counter.paints == paints;
        worst = std::max(worst, ms);
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    view->viewport()->removeEventFilter(&counter);
    if (item->toPlainText().size() < 2000 + n)
        state.SkipWithError("the keys did not reach the text");
    if (unpainted)
        state.SkipWithError("a key was not painted");
    state.counters["mean_ms"] = n ? total / n : 0;
    state.counters["worst_ms"] = worst;
}

std::string typingLabel(bool chinese, bool wholeView, const char* where)
{
    return std::string(chinese ? "Chinese" : "Latin") + (wholeView ? ", whole view repainted" : ", view's own update")
        + ", " + where;
}

void BM_TypingOnBoard(benchmark::State& state)
{
    const bool chinese = state.range(0) != 0;
    BenchBoard b(0);
    auto* text = new ITextElement(longText(chinese));
    text->setFont(textFont());
    text->setDefaultTextColor(QColor(20, 20, 160));
    text->setFittedTextWidth(900);
    text->setPos(200, 50);
    b.slide->addElement(text, false);
    text->setEditable(true);
    const bool wholeView = state.range(1) != 0;
    timeTyping(state, b.board, text, chinese, wholeView);
    state.SetLabel(typingLabel(chinese, wholeView, "board 1920x1080 with the live picture"));
}
BENCHMARK(BM_TypingOnBoard)
    ->ArgsProduct({ { 0, 1 }, { 1, 0 } })
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_TypingReference(benchmark::State& state)
{
    const bool chinese = state.range(0) != 0;
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    view.resize(1920, 1080);
    scene.setSceneRect(0, 0, 1920, 1080);
    auto* text = scene.addText(longText(chinese), textFont());
    text->setDefaultTextColor(QColor(20, 20, 160));
    text->setTextWidth(900);
    text->setPos(200, 50);
    text->setTextInteractionFlags(Qt::TextEditorInteraction);
    view.show();
    QApplication::processEvents();
    const bool wholeView = state.range(1) != 0;
    timeTyping(state, &view, text, chinese, wholeView);
    state.SetLabel(typingLabel(chinese, wholeView, "plain QGraphicsTextItem in a bare 1920x1080 view"));
}
BENCHMARK(BM_TypingReference)
    ->ArgsProduct({ { 0, 1 }, { 1, 0 } })
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace
