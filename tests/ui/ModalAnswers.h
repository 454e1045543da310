#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `answer` on the next modal widget of type T once it is up, from within the modal loop
// that shows it; `answered`, when given, tells whether it came.
template<typename T> void answerNextModal(std::function<void(T*)> answer, bool* answered = nullptr)
{
    if (answered)
        *answered = false;
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer, answered] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            if (answered)
                *answered = true;
            answer(modal);
        }
    });
    poll->start();
}
