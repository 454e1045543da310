#pragma once

#include <QImage>
#include <QSize>

// What the simulated camera sees: a printed page on a dark desk (SimulatedPageText.h holds its
// lines). With `tick` of 0 or more a small marker moves along the desk below the page, one step
// per tick, so a live stream shows motion; photos pass -1.
QImage simulatedPage(const QSize& size, int tick = -1);
