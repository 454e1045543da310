#pragma once

#include <QString>

// Names for a new recording that must not overwrite one already there: the name asked for, then
// "<stem>_1<extension>", "<stem>_2<extension>" and so on.
namespace freefilename {

constexpr int maxCandidates = 10000;

// The n-th name for `path`; `path` itself for 0.
QString candidate(const QString& path, int n);

// The first name no file has now; empty when all are taken.
QString firstFree(const QString& path);

} // namespace freefilename
